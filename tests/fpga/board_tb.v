// Runs a bitstream of the iCEstick design, turned back into a netlist by
// icebox_vlog (module chip), with yosys's models of the iCE40 cells and a
// stand-in for the PLL, whose model in yosys drives nothing: the clock goes
// through as it is and LOCK is high. Writes the value of the five LEDs in
// decimal each time it changes, one per line, for +clocks=N clocks, and
// each byte read from the transmit pin as a line "serial <byte>". With
// +serial_in=FILE the bytes of FILE go to the receive pin one after
// another from clock 100 on, 417 clocks a bit as at 115200 baud and 48 MHz.
`timescale 1ns / 1ps
module SB_PLL40_CORE (
  input REFERENCECLK, output PLLOUTCORE, output PLLOUTGLOBAL,
  input EXTFEEDBACK, input [7:0] DYNAMICDELAY, output LOCK, input BYPASS,
  input RESETB, input LATCHINPUTVALUE, output SDO, input SDI, input SCLK);
  parameter FEEDBACK_PATH = "SIMPLE";
  parameter DELAY_ADJUSTMENT_MODE_FEEDBACK = "FIXED";
  parameter DELAY_ADJUSTMENT_MODE_RELATIVE = "FIXED";
  parameter SHIFTREG_DIV_MODE = 1'b0;
  parameter FDA_FEEDBACK = 4'b0000;
  parameter FDA_RELATIVE = 4'b0000;
  parameter PLLOUT_SELECT = "GENCLK";
  parameter DIVR = 4'b0000;
  parameter DIVF = 7'b0000000;
  parameter DIVQ = 3'b000;
  parameter FILTER_RANGE = 3'b000;
  parameter ENABLE_ICEGATE = 1'b0;
  parameter TEST_MODE = 1'b0;
  parameter EXTERNAL_DIVIDE_FACTOR = 1;
  assign PLLOUTCORE = REFERENCECLK;
  assign PLLOUTGLOBAL = REFERENCECLK;
  assign LOCK = 1'b1;
  assign SDO = 1'b0;
endmodule

module board_tb;
  reg clk = 1'b0;
  reg [3:0] pins = 4'b0000;
  wire [4:0] led;
  chip board (.clk_12(clk), .\pins[0] (pins[0]), .\pins[1] (pins[1]),
              .\pins[2] (pins[2]), .\pins[3] (pins[3]), .\led[0] (led[0]),
              .\led[1] (led[1]), .\led[2] (led[2]), .\led[3] (led[3]),
              .\led[4] (led[4]), .rxd(rxd), .txd(txd));
  always #5 clk = ~clk;

  localparam BIT_CLOCKS = 417;
  integer clocks;
  integer n = 0;
  reg [4:0] shown = 5'b00000;
  // The receive pin: the bytes of FILE, each in a frame of a start bit,
  // eight data bits from bit 0 and a stop bit.
  reg rxd = 1'b1;
  wire txd;
  reg [8*1024:1] serial_in;
  integer fd = 0, c = -1, rx_bit = 0, rx_wait = 0;
  reg [9:0] frame;
  // The transmit pin.
  serial_reader #(.BIT_CLOCKS(BIT_CLOCKS)) tx ();
  reg tx_done, tx_stop;
  initial begin
    if (!$value$plusargs("clocks=%d", clocks)) clocks = 10000;
    if ($value$plusargs("serial_in=%s", serial_in)) begin
      fd = $fopen(serial_in, "rb");
      if (fd == 0) begin
        $display("cannot open the serial input %0s", serial_in);
        $finish_and_return(1);
      end
    end
  end
  always @(negedge clk) begin
    if (led !== shown) begin
      $display("%0d", led);
      shown = led;
    end
    if (rx_bit == 0 && fd != 0 && n >= 100) begin
      c = $fgetc(fd);
      if (c == -1) begin
        $fclose(fd);
        fd = 0;
      end else begin
        frame = {1'b1, c[7:0], 1'b0};
        rx_bit = 10;
        rx_wait = BIT_CLOCKS;
      end
    end
    if (rx_bit > 0) begin
      rxd = frame[10 - rx_bit];
      rx_wait = rx_wait - 1;
      if (rx_wait == 0) begin
        rx_bit = rx_bit - 1;
        rx_wait = BIT_CLOCKS;
      end
    end
    tx.look(txd, tx_done, tx_stop);
    if (tx_done) begin
      if (tx_stop !== 1'b1) $display("a frame without its stop bit");
      $display("serial %0d", tx.data);
    end
    n = n + 1;
    if (n == clocks) $finish;
  end
endmodule

// Runs a bitstream of the iCEstick design, turned back into a netlist by
// icebox_vlog (module chip), with yosys's models of the iCE40 cells and a
// stand-in for the PLL, whose model in yosys drives nothing: the clock goes
// through as it is and LOCK is high. Writes the value of the five LEDs in
// decimal each time it changes, one per line, for +clocks=N clocks.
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
              .\led[4] (led[4]));
  always #5 clk = ~clk;

  integer clocks;
  integer n = 0;
  reg [4:0] shown = 5'b00000;
  initial if (!$value$plusargs("clocks=%d", clocks)) clocks = 10000;
  always @(negedge clk) begin
    if (led !== shown) begin
      $display("%0d", led);
      shown = led;
    end
    n = n + 1;
    if (n == clocks) $finish;
  end
endmodule

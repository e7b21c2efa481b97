// Testbench for the synthesized processor: the netlist of zarn_cpu that
// yosys mapped onto iCE40 cells, run with yosys's models of those cells.
// It does what zarn_tb does for the VHDL, with the same clock, reset and
// stimuli, and writes the same lines: every value sent to the output port in
// decimal, one per line, then "halted after N cycles, M clocks"; a fault or
// no halt within max_cycles instructions ends the run with exit status 1.
// The serial port as in zarn_tb: the bytes of serial_in (lines "<cycle>
// <byte>") go to the receive line, the bytes read from the transmit line
// are written as lines "serial <byte>", and a halt ends the run once no
// frame is being read.
//   vvp sim +max_cycles=N [+stimuli=FILE] [+serial_in=FILE]
`timescale 1ns / 1ps
module zarn_netlist_tb;
  reg clk = 1'b0;
  reg rst = 1'b1;
  reg [3:0] inputs = 4'b0000;
  wire [15:0] out_data;
  wire out_valid, halted, fault, step;
  reg rxd = 1'b1;
  wire txd;

  zarn_cpu cpu (.clk(clk), .rst(rst), .inputs(inputs), .out_data(out_data),
                .out_valid(out_valid), .halted(halted), .fault(fault),
                .step(step), .rxd(rxd), .txd(txd));

  localparam BIT_CLOCKS = 417;

  // The clock rises at 5 ns and then every 10 ns; the first rising edge
  // resets the processor. Everything is looked at and driven in the middle
  // of a clock, at its falling edge.
  always #5 clk = ~clk;
  initial #10 rst = 1'b0;

  integer max_cycles;
  integer cycles = 0;  // instructions begun
  integer clocks = 0;  // clocks run
  reg reset_done = 1'b0;

  // Stimuli: lines "<cycle> <b3b2b1b0>" as zarn_tb reads them: blanks
  // (spaces, tabs, CRs) before, between and after, a comment from # after
  // the bits; empty lines and lines of a comment are skipped, any other line
  // is an error, found before the run, as is a cycle below the one before.
  integer fd = 0;
  integer at;
  reg [3:0] bits;
  reg ahead = 1'b0;
  reg [8*1024:1] stimuli;
  integer kind;  // of the line just read: 0 skipped, 1 a change, 2 bad, 3 none
  integer number = 0;
  integer last = 0;

  function blank(input integer c);
    blank = c == " " || c == 9 || c == 13;
  endfunction

  // Reads one line, a character at a time.
  task read_line;
    integer c, state, n, k;
    begin
      // 0 before the cycle, 1 in it, 2 before the bits, 3 in them, 4 after
      // them, 5 in a comment, 6 bad
      state = 0;
      n = 0;
      k = 0;
      c = $fgetc(fd);
      kind = c == -1 ? 3 : 0;
      while (c != -1 && c != 10) begin
        case (state)
          0: if (c >= "0" && c <= "9") begin n = c - "0"; state = 1; end
             else if (c == "#") state = 5;
             else if (!blank(c)) state = 6;
          1: if (c >= "0" && c <= "9") begin
               if (n > (2147483647 - (c - "0")) / 10) state = 6;
               else n = n * 10 + c - "0";
             end else if (blank(c)) state = 2;
             else state = 6;
          2: if (c == "0" || c == "1") begin
               bits[3] = c == "1";
               k = 1;
               state = 3;
             end else if (!blank(c)) state = 6;
          3: if ((c == "0" || c == "1") && k < 4) begin
               bits[3 - k] = c == "1";
               k = k + 1;
             end else if (blank(c) && k == 4) state = 4;
             else state = 6;
          4: if (c == "#") state = 5;
             else if (!blank(c)) state = 6;
          default: ;
        endcase
        c = $fgetc(fd);
      end
      if (kind != 3) begin
        if (state == 1 || state == 2 || state == 6 || (state == 3 && k < 4))
          kind = 2;
        else if (state == 3 || state == 4 || (state == 5 && k == 4))
          kind = 1;
        at = n;
      end
    end
  endtask

  task read_ahead;
    begin
      while (!ahead && fd != 0) begin
        read_line;
        if (kind == 3) begin
          $fclose(fd);
          fd = 0;
        end else if (kind == 1)
          ahead = 1'b1;
      end
    end
  endtask

  // The serial bytes whose cycle has come, waiting for the line; the frame
  // on it; the reader of the transmit line.
  integer sfd = 0, s_at = 0, s_byte = 0;
  reg s_ahead = 1'b0;
  reg [8*1024:1] serial_in;
  reg [7:0] queue [0:1023];
  integer head = 0, count = 0;
  reg [9:0] frame;
  integer rx_bits = 0, rx_clocks = 0;
  serial_reader #(.BIT_CLOCKS(BIT_CLOCKS)) tx ();
  reg tx_done, tx_stop;
  reg halt_seen = 1'b0;
  integer halt_cycles, halt_clocks;

  task serial_ahead;
    begin
      if (!s_ahead && sfd != 0) begin
        if ($fscanf(sfd, "%d %d\n", s_at, s_byte) == 2) s_ahead = 1'b1;
        else begin
          $fclose(sfd);
          sfd = 0;
        end
      end
    end
  endtask

  initial begin
    if ($value$plusargs("serial_in=%s", serial_in)) begin
      sfd = $fopen(serial_in, "r");
      if (sfd == 0) begin
        $display("cannot open the serial input %0s", serial_in);
        $finish_and_return(1);
      end
    end
    if (!$value$plusargs("max_cycles=%d", max_cycles))
      max_cycles = 1000000;
    if ($value$plusargs("stimuli=%s", stimuli)) begin
      fd = $fopen(stimuli, "r");
      if (fd == 0) begin
        $display("cannot open the stimuli file %0s", stimuli);
        $finish_and_return(1);
      end
      // Every line first, before the run.
      kind = 0;
      while (kind != 3) begin
        read_line;
        if (kind != 3) number = number + 1;
        if (kind == 2 || (kind == 1 && at < last)) begin
          $display("bad line %0d in %0s: want a cycle from 0 to 2147483647, not below the one before, and four bits",
                   number, stimuli);
          $finish_and_return(1);
        end
        if (kind == 1) last = at;
      end
      $fclose(fd);
      fd = $fopen(stimuli, "r");
    end
  end

  // The serial bytes whose cycle has come join those waiting for the line.
  task queue_serial_bytes;
    begin
      serial_ahead;
      while (s_ahead && s_at <= cycles) begin
        queue[(head + count) % 1024] = s_byte;
        count = count + 1;
        s_ahead = 1'b0;
        serial_ahead;
      end
    end
  endtask

  // The receive line: the waiting bytes go out one frame after another, a
  // bit each BIT_CLOCKS clocks.
  task drive_receive_line;
    begin
      if (rx_bits > 0) begin
        rx_clocks = rx_clocks - 1;
        if (rx_clocks == 0) begin
          frame = {1'b1, frame[9:1]};
          rx_bits = rx_bits - 1;
          rx_clocks = BIT_CLOCKS;
        end
      end
      if (rx_bits == 0 && count > 0) begin
        frame = {1'b1, queue[head], 1'b0};
        head = (head + 1) % 1024;
        count = count - 1;
        rx_bits = 10;
        rx_clocks = BIT_CLOCKS;
      end
      rxd = rx_bits > 0 ? frame[0] : 1'b1;
    end
  endtask

  // The first clock of an instruction: the limit of cycles, and the inputs
  // of the stimuli whose cycle has come.
  task begin_instruction;
    begin
      if (cycles == max_cycles) begin
        $display("no halt within %0d cycles", max_cycles);
        $finish_and_return(1);
      end
      read_ahead;
      while (ahead && at <= cycles) begin
        inputs = bits;
        ahead = 1'b0;
        read_ahead;
      end
      cycles = cycles + 1;
    end
  endtask

  always @(posedge clk) reset_done <= 1'b1;

  always @(negedge clk) if (reset_done) begin
    // A faulting instruction writes no value: the run fails first.
    if (fault) begin
      $display("the processor stopped on a fault");
      $finish_and_return(1);
    end
    tx.look(txd, tx_done, tx_stop);
    if (tx_done) begin
      if (!tx_stop) begin
        $display("the serial frame of %0d has no stop bit", tx.data);
        $finish_and_return(1);
      end
      $display("serial %0d", tx.data);
    end
    // Each value leaves at once, so that a long run shows its values as
    // they come, also through a pipe.
    if (out_valid) begin
      $display("%0d", out_data);
      $fflush;
    end
    if (halted && !halt_seen) begin
      halt_seen = 1'b1;
      halt_cycles = cycles;
      halt_clocks = clocks;
    end
    if (halt_seen && !tx.busy) begin
      $display("halted after %0d cycles, %0d clocks", halt_cycles, halt_clocks);
      $finish;
    end
    if (step && !halt_seen) queue_serial_bytes;
    drive_receive_line;
    if (step && !halt_seen) begin_instruction;
    clocks = clocks + 1;
  end
endmodule

// Testbench for the synthesized processor: the netlist of zarn_cpu that
// yosys mapped onto iCE40 cells, run with yosys's models of those cells.
// It does what zarn_tb does for the VHDL, with the same clock, reset and
// stimuli, and writes the same lines: every value sent to the output port in
// decimal, one per line, then "halted after N cycles, M clocks"; a fault or
// no halt within max_cycles instructions ends the run with exit status 1.
//   vvp sim +max_cycles=N [+stimuli=FILE]
`timescale 1ns / 1ps
module zarn_netlist_tb;
  reg clk = 1'b0;
  reg rst = 1'b1;
  reg [3:0] inputs = 4'b0000;
  wire [15:0] out_data;
  wire out_valid, halted, fault, step;

  zarn_cpu cpu (.clk(clk), .rst(rst), .inputs(inputs), .out_data(out_data),
                .out_valid(out_valid), .halted(halted), .fault(fault),
                .step(step));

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

  initial begin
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

  always @(posedge clk) reset_done <= 1'b1;

  always @(negedge clk) if (reset_done) begin
    // A faulting instruction writes no value: the run fails first.
    if (fault) begin
      $display("the processor stopped on a fault");
      $finish_and_return(1);
    end
    // Each value leaves at once, so that a long run shows its values as
    // they come, also through a pipe.
    if (out_valid) begin
      $display("%0d", out_data);
      $fflush;
    end
    if (halted) begin
      $display("halted after %0d cycles, %0d clocks", cycles, clocks);
      $finish;
    end
    if (step) begin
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
    clocks = clocks + 1;
  end
endmodule

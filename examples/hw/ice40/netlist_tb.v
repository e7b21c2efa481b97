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

  // Stimuli: lines "<cycle> <b3b2b1b0>"; any other line is skipped.
  integer fd = 0;
  integer got;
  integer at;
  reg [3:0] bits;
  reg ahead = 1'b0;
  reg [8*256:1] text;
  reg [8*1024:1] stimuli;

  task read_ahead;
    begin
      while (!ahead && fd != 0) begin
        if ($feof(fd)) begin
          $fclose(fd);
          fd = 0;
        end else begin
          text = 0;
          got = $fgets(text, fd);
          if (got > 0 && $sscanf(text, "%d %b", at, bits) == 2)
            ahead = 1'b1;
        end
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
    end
  end

  always @(posedge clk) reset_done <= 1'b1;

  always @(negedge clk) if (reset_done) begin
    if (out_valid)
      $display("%0d", out_data);
    if (fault) begin
      $display("the processor stopped on a fault");
      $finish_and_return(1);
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

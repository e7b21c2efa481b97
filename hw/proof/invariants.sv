// Invariants of the processor for all time, from its power-up state, with
// the ROM's word, the input bits and reset free in every clock; proven by
// k-induction, for either kind of stack:
//   depths: while no fault has been raised the depths stay within their
//           limits and pc within the ROM;
//   stopped: a processor that has halted or faulted keeps its whole state
//           (pc, T, N, R, the entry under R, the depths, the output port)
//           and begins no instruction, until a reset;
//   wait:   a wait branch that does not fault changes nothing but pc;
//   alone:  a fault comes alone: halted and out_valid stay low with it;
//   shown:  (with RAM defined, for the stacks in RAM) from the first clock
//           on, N and the entry under R are the words at the addresses of
//           their RAMs, as the proof of each instruction assumes.
module zarn_invariants #(
  parameter DEPTH = 32,
  parameter ROM_HIGH = 299
) (
  input        clk,
  input        rst,
  input [15:0] rom_q,
  input [3:0]  inputs
);
  localparam AW = ROM_HIGH < 1 ? 1 : $clog2(ROM_HIGH + 1);
  localparam DW = $clog2(DEPTH + 1);
  localparam SW = $clog2(DEPTH);

  wire [15:0] out_data, t, r, n, rn, op;
  wire out_valid, halted, fault, step, run, opnd;
  wire [AW-1:0] pc;
  wire [DW-1:0] dsp, rsp;
`ifdef RAM
  wire [16*2**SW-1:0] data_m, ret_m;
  wire [SW-1:0] data_p, ret_p;
`endif
  zarn_core cpu (
`ifdef RAM
    .data_m(data_m), .ret_m(ret_m), .data_p(data_p), .ret_p(ret_p),
`endif
    .clk(clk), .rst(rst), .inputs(inputs), .rom_q(rom_q),
    .out_data(out_data), .out_valid(out_valid), .halted(halted),
    .fault(fault), .step(step), .run(run), .opnd(opnd), .op(op), .pc(pc),
    .t(t), .r(r), .n(n), .rn(rn), .dsp(dsp), .rsp(rsp));

  // The state that a stopped processor keeps, and the part of it that a
  // wait branch keeps.
  wire [16*5+2*DW+16+2-1:0] kept = {t, n, r, rn, out_data, dsp, rsp, halted, fault};
  wire [16*5+2*DW+16+2+AW-1:0] state = {kept, pc};

  reg past_valid = 1'b0, was_stopped = 1'b0;
  reg [$bits(state)-1:0] was;
  // A wait branch that began one and two clocks ago, and the state then.
  reg wait1 = 1'b0, wait2 = 1'b0;
  reg [$bits(kept)-1:0] before_wait, before_wait1;
  wire is_wait = rom_q[15:3] == 13'h0002;
  always @(posedge clk) begin
    past_valid <= 1'b1;
    was <= state;
    was_stopped <= !rst && (halted || fault);
    wait1 <= !rst && step && is_wait;
    wait2 <= !rst && wait1;
    before_wait1 <= kept;
    before_wait <= before_wait1;
  end

  wire ok_depths = fault || (dsp <= DEPTH && rsp <= DEPTH && pc <= ROM_HIGH);
  wire ok_stopped = !past_valid || !was_stopped ||
                    (state == was && !step && !out_valid);
  wire ok_wait = !wait2 || fault || kept == before_wait;
  wire ok_alone = !fault || (!halted && !out_valid);
`ifdef RAM
  wire ok_shown = !past_valid ||
                  (n == data_m[16*data_p +: 16] && rn == ret_m[16*ret_p +: 16]);
`else
  wire ok_shown = 1'b1;
`endif
  always @* begin
    assert(ok_shown);
    assert(ok_depths);
    assert(ok_stopped);
    assert(ok_wait);
    assert(ok_alone);
  end
endmodule

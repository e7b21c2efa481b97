// One instruction from any state: the processor (its stacks in flip-flops,
// or with RAM defined in RAM, the ROM's word a free input) starts in a state left free but for the
// invariants (running, at the first clock of an instruction, the depths
// and pc within their limits), the word at pc is WORD (or, without WORD,
// any word that is no instruction), and the operand, the input bits and
// every stack entry are free. When the instruction ends, in the clocks
// that the instruction table gives, the state must be the one that
// zarn_reference, written from the table, computes from the state before.
//
// Each check is a pair want_<what> and got_<what> and a bit ok_<what>, so
// that a counterexample names what differed (hw/proof/explain).
module zarn_step #(
  parameter DEPTH = 32,
  parameter ROM_HIGH = 299
) (
  input        clk,
  input [15:0] rom_q,
  input [3:0]  inputs
);
  localparam AW = ROM_HIGH < 1 ? 1 : $clog2(ROM_HIGH + 1);
  localparam DW = $clog2(DEPTH + 1);
  localparam SW = $clog2(DEPTH);          // a stack RAM's address

  wire [15:0] out_data, t, r, n, rn, op;
  wire out_valid, halted, fault, step, run, opnd;
  wire [AW-1:0] pc;
  wire [DW-1:0] dsp, rsp;
`ifdef RAM
  // Each stack's RAM, word i in bits 16*i + 15..16*i, and the address of N.
  wire [16*2**SW-1:0] data_m, ret_m;
  wire [SW-1:0] data_p, ret_p;
`else
  wire [16*(DEPTH-1)-1:0] data_e, ret_e;  // entry 1 in the high bits
`endif
  zarn_core cpu (
    .clk(clk), .rst(1'b0), .inputs(inputs), .rom_q(rom_q),
    .out_data(out_data), .out_valid(out_valid), .halted(halted),
    .fault(fault), .step(step), .run(run), .opnd(opnd), .op(op), .pc(pc),
    .t(t), .r(r), .n(n), .rn(rn), .dsp(dsp), .rsp(rsp),
`ifdef RAM
    .data_m(data_m), .ret_m(ret_m), .data_p(data_p), .ret_p(ret_p));
`else
    .data_e(data_e), .ret_e(ret_e));
`endif

  // The stacks as the table sees them: entry 0, the top, in bits 15..0.
  wire [16*DEPTH-1:0] ds, rs;
  assign ds[15:0] = t;
  assign rs[15:0] = r;
`ifdef RAM
  // Entry i lies i - 1 words below N in the RAM, around its end: each RAM
  // turned so that N's word is the last, entry i is word 2**SW - i.
  localparam W = 2**SW;
  wire [SW-1:0] d_turn = W - 1 - data_p, r_turn = W - 1 - ret_p;
  wire [32*W-1:0] d_twice = {data_m, data_m}, r_twice = {ret_m, ret_m};
  wire [16*W-1:0] d_turned = d_twice >> (16 * (W - d_turn));
  wire [16*W-1:0] r_turned = r_twice >> (16 * (W - r_turn));
`endif
  genvar i;
  for (i = 1; i < DEPTH; i = i + 1) begin : entries
`ifdef RAM
    assign ds[16*i +: 16] = d_turned[16*(W-i) +: 16];
    assign rs[16*i +: 16] = r_turned[16*(W-i) +: 16];
`else
    assign ds[16*i +: 16] = data_e[16*(DEPTH-1-i) +: 16];
    assign rs[16*i +: 16] = ret_e[16*(DEPTH-1-i) +: 16];
`endif
  end
  // N as the stack shows it is the entry below T (with a RAM, its output
  // register holds the word at its address: proven in invariants.sv).
  wire ok_shown = n == ds[31:16] && rn == rs[31:16];

  // k counts the clocks from the start; the state of clock 0 is kept.
  reg [1:0] k = 0;
  reg [15:0] word, operand, s_pc, s_dsp, s_rsp, s_out;
  reg [3:0] in1, in2;
  reg [16*DEPTH-1:0] s_ds, s_rs;
  always @(posedge clk) begin
    if (k != 2'd3) k <= k + 2'd1;
    if (k == 2'd0) begin
      word <= rom_q;
      s_pc <= pc;
      s_dsp <= dsp;
      s_rsp <= rsp;
      s_ds <= ds;
      s_rs <= rs;
      s_out <= out_data;
      in1 <= inputs;
    end
    if (k == 2'd1) begin
      operand <= rom_q;
      in2 <= inputs;
    end
  end

  wire known, fault_w, halt_w, out_valid_w;
  wire [1:0] clocks;
  wire [15:0] pc_w, dsp_w, rsp_w, out_w;
  wire [16*DEPTH-1:0] ds_w, rs_w;
  zarn_reference #(.DEPTH(DEPTH), .ROM_HIGH(ROM_HIGH)) table_says (
    .word(word), .operand(operand), .pc(s_pc), .inputs1(in1), .inputs2(in2),
    .dsp(s_dsp), .rsp(s_rsp), .d(s_ds), .r(s_rs), .known(known),
    .clocks(clocks), .fault(fault_w), .halt(halt_w), .next_pc(pc_w),
    .next_dsp(dsp_w), .next_rsp(rsp_w), .next_d(ds_w), .next_r(rs_w),
    .out_valid(out_valid_w), .out_data(out_w));

  always @* begin
    if (k == 2'd0) begin
      assume(run && !opnd && !halted && !fault);
      assume(dsp <= DEPTH && rsp <= DEPTH && pc <= ROM_HIGH);
      assume(ok_shown);
`ifdef WORD
      assume(rom_q == `WORD);
`endif
    end
`ifndef WORD
    if (k != 2'd0) assume(!known);
`endif
  end

  // The entries that the table defines: those below the depth.
  wire [16*DEPTH-1:0] d_mask = ~({16*DEPTH{1'b1}} << (16 * dsp_w));
  wire [16*DEPTH-1:0] r_mask = ~({16*DEPTH{1'b1}} << (16 * rsp_w));
  wire ends = k == clocks;
  wire within = k != 2'd0 && k < clocks;  // the second clock has not come
  wire running = ends && !fault_w;

  // What the table says and what the processor did.
  wire [1:0] want_busy = 2'd0, got_busy = {step | halted, fault | out_valid};
  wire want_fault = fault_w, got_fault = fault;
  wire want_halted = halt_w, got_halted = halted;
  wire want_step = !halt_w && !fault_w, got_step = step;
  wire want_out_valid = out_valid_w, got_out_valid = out_valid;
  wire [15:0] want_out_data = out_valid_w ? out_w : s_out, got_out_data = out_data;
  wire [15:0] want_pc = pc_w, got_pc = pc;
  wire [15:0] want_dsp = dsp_w, got_dsp = dsp;
  wire [15:0] want_rsp = rsp_w, got_rsp = rsp;
  wire [16*DEPTH-1:0] want_data = ds_w & d_mask, got_data = ds & d_mask;
  wire [16*DEPTH-1:0] want_ret = rs_w & r_mask, got_ret = rs & r_mask;

  wire ok_busy = !within || got_busy == want_busy;
  wire ok_fault = !ends || got_fault == want_fault;
  // A faulting instruction raises fault alone: no halted, no out_valid,
  // no next instruction. What its registers hold then is not the table's
  // to say, so the rest is checked only when it does not fault.
  wire ok_halted = !ends || got_halted == want_halted;
  wire ok_out_valid = !ends || got_out_valid == want_out_valid;
  wire ok_step = !ends || got_step == want_step;
  wire ok_out_data = !running || got_out_data == want_out_data;
  wire ok_pc = !running || got_pc == want_pc;
  wire ok_dsp = !running || got_dsp == want_dsp;
  wire ok_rsp = !running || got_rsp == want_rsp;
  wire ok_data = !running || got_data == want_data;
  wire ok_ret = !running || got_ret == want_ret;

  always @* begin
    assert(ok_shown);
    assert(ok_busy);
    assert(ok_fault);
    assert(ok_halted);
    assert(ok_out_valid);
    assert(ok_step);
    assert(ok_out_data);
    assert(ok_pc);
    assert(ok_dsp);
    assert(ok_rsp);
    assert(ok_data);
    assert(ok_ret);
  end
endmodule

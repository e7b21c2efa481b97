// One instruction from any state: the processor (its stacks in flip-flops,
// or with RAM defined in RAM, the ROM's word a free input) starts in a state left free but for the
// invariants (running, at the first clock of an instruction, the depths
// and pc within their limits), the word at pc is WORD (or, without WORD,
// any word that is no instruction), and the operand, the input bits and
// every stack entry are free, as are the data memory's words and the
// serial port's registers within their invariants (proven in
// invariants.sv). When the instruction ends, in the clocks that the
// instruction table gives, the state must be the one that zarn_reference,
// written from the table, computes from the state before: with the data
// memory, the byte handed to the transmitter, and the received byte taken.
//
// Each check is a pair want_<what> and got_<what> and a bit ok_<what>, so
// that a counterexample names what differed (hw/proof/explain).
module zarn_step #(
  parameter DEPTH = 32,
  parameter ROM_HIGH = 299,
  parameter MEM_SIZE = 4,
  parameter BIT_CLOCKS = 417
) (
  input        clk,
  input [15:0] rom_q,
  input [3:0]  inputs,
  input        rxd
);
  localparam AW = ROM_HIGH < 1 ? 1 : $clog2(ROM_HIGH + 1);
  localparam DW = $clog2(DEPTH + 1);
  localparam SW = $clog2(DEPTH);          // a stack RAM's address
  localparam MW = MEM_SIZE < 2 ? 1 : $clog2(MEM_SIZE);
  localparam TW = $clog2(BIT_CLOCKS);     // the serial port's timers

  wire [15:0] out_data, t, r, n, rn, op;
  wire out_valid, halted, fault, step, run, opnd;
  wire [AW-1:0] pc;
  wire [DW-1:0] dsp, rsp;
`ifdef RAM
  // Each stack's RAM, word i in bits 16*i + 15..16*i, and the address of N.
  wire [16*2**SW-1:0] data_m, ret_m;
  wire [SW-1:0] data_p, ret_p;
  wire [16*2**MW-1:0] mem_m;              // the data memory, word i at 16*i
`else
  wire [16*(DEPTH-1)-1:0] data_e, ret_e;  // entry 1 in the high bits
  wire [16*MEM_SIZE-1:0] mem_e;           // the data memory, word 0 high
`endif
  // The serial port: the processor's view of it, what it hands over, and
  // the registers of the transmitter and the receiver.
  wire tx_busy, rx_ready, send_en, take_en, rx_full;
  wire [7:0] rx_byte;
  wire [9:0] tx_frame_n;                  // the frame, each bit inverted
  wire [3:0] tx_left, rx_left;
  wire [TW-1:0] tx_timer, rx_timer;
  zarn_core cpu (
    .clk(clk), .rst(1'b0), .inputs(inputs), .rom_q(rom_q), .rxd(rxd),
    .out_data(out_data), .out_valid(out_valid), .halted(halted),
    .fault(fault), .step(step), .run(run), .opnd(opnd), .op(op), .pc(pc),
    .t(t), .r(r), .n(n), .rn(rn), .dsp(dsp), .rsp(rsp),
    .tx_busy(tx_busy), .rx_ready(rx_ready), .rx_byte(rx_byte),
    .send_en(send_en), .take_en(take_en), .tx_frame_n(tx_frame_n),
    .tx_left(tx_left), .tx_timer(tx_timer), .rx_left(rx_left),
    .rx_timer(rx_timer), .rx_full(rx_full),
`ifdef RAM
    .mem_m(mem_m),
    .data_m(data_m), .ret_m(ret_m), .data_p(data_p), .ret_p(ret_p));
`else
    .mem_e(mem_e),
    .data_e(data_e), .ret_e(ret_e));
`endif

  // The data memory as the table sees it, word 0 in bits 15..0, and with
  // a RAM the words past its end, which no instruction may change.
  wire [16*MEM_SIZE-1:0] mem;
`ifdef RAM
  localparam PAD = 16*(2**MW - MEM_SIZE);
  wire [PAD:0] pad = {1'b0, mem_m} >> (16 * MEM_SIZE);
  assign mem = mem_m[16*MEM_SIZE-1:0];
`else
  wire [0:0] pad = 1'b0;
`endif
  genvar i;
`ifndef RAM
  for (i = 0; i < MEM_SIZE; i = i + 1) begin : words
    assign mem[16*i +: 16] = mem_e[16*(MEM_SIZE-1-i) +: 16];
  end
`endif
  // The receiver puts a byte into its buffer in this clock.
  wire arrives = rx_left == 4'd1 && rx_timer == 0;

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
  reg [16*MEM_SIZE-1:0] s_mem;
  reg [$bits(pad)-1:0] s_pad;
  reg s_busy, s_ready, s_arrives, send0, send1, take0, take1;
  reg [7:0] s_byte;
  always @(posedge clk) begin
    if (k != 2'd3) k <= k + 2'd1;
    if (k == 2'd0) begin
      s_mem <= mem;
      s_pad <= pad;
      s_busy <= tx_busy;
      s_ready <= rx_ready;
      s_byte <= rx_byte;
      s_arrives <= arrives;
      send0 <= send_en;
      take0 <= take_en;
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
      send1 <= send_en;
      take1 <= take_en;
    end
  end

  wire known, fault_w, halt_w, out_valid_w, send_w, take_w;
  wire [1:0] clocks;
  wire [15:0] pc_w, dsp_w, rsp_w, out_w;
  wire [16*DEPTH-1:0] ds_w, rs_w;
  wire [16*MEM_SIZE-1:0] mem_w;
  wire [7:0] byte_w;
  zarn_reference #(.DEPTH(DEPTH), .ROM_HIGH(ROM_HIGH), .MEM_SIZE(MEM_SIZE)) table_says (
    .word(word), .operand(operand), .pc(s_pc), .inputs1(in1), .inputs2(in2),
    .dsp(s_dsp), .rsp(s_rsp), .d(s_ds), .r(s_rs), .mem(s_mem),
    .tx_busy(s_busy), .rx_ready(s_ready), .rx_byte(s_byte), .known(known),
    .clocks(clocks), .fault(fault_w), .halt(halt_w), .next_pc(pc_w),
    .next_dsp(dsp_w), .next_rsp(rsp_w), .next_d(ds_w), .next_r(rs_w),
    .out_valid(out_valid_w), .out_data(out_w), .next_mem(mem_w),
    .send(send_w), .send_byte(byte_w), .take(take_w));

  always @* begin
    if (k == 2'd0) begin
      assume(run && !opnd && !halted && !fault);
      assume(dsp <= DEPTH && rsp <= DEPTH && pc <= ROM_HIGH);
      assume(ok_shown);
      assume(tx_left <= 4'd10 && rx_left <= 4'd10);
      assume(tx_timer < BIT_CLOCKS && rx_timer < BIT_CLOCKS);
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
  // The data memory, and with a RAM its words past the end unchanged.
  wire [16*MEM_SIZE-1:0] want_mem = mem_w, got_mem = mem;
  wire [$bits(pad)-1:0] want_pad = s_pad, got_pad = pad;
  // Handed to the transmitter in one of the instruction's clocks, never by
  // a faulting one (its byte is stale), and then the frame that it sends: a
  // start bit, the byte, a stop bit.
  wire want_send = send_w && !fault_w, got_send = send0 || (clocks == 2'd2 && send1);
  wire [10:0] want_frame = {1'b1, 1'b1, byte_w, 1'b0}, got_frame = {tx_busy, ~tx_frame_n};
  // The received byte taken; the buffer is empty after it, unless the
  // receiver put the next byte into it in that same clock.
  wire want_take = take_w, got_take = take0 || (clocks == 2'd2 && take1);
  wire want_emptied = 1'b1, got_emptied = !rx_full || s_arrives;

  wire ok_busy = !within || got_busy == want_busy;
  wire ok_fault = !ends || got_fault == want_fault;
  // A faulting instruction raises fault alone: no halted, no out_valid,
  // no byte to the transmitter, no next instruction. What its registers
  // hold then is not the table's to say, so the rest is checked only when
  // it does not fault.
  wire ok_halted = !ends || got_halted == want_halted;
  wire ok_out_valid = !ends || got_out_valid == want_out_valid;
  wire ok_step = !ends || got_step == want_step;
  wire ok_out_data = !running || got_out_data == want_out_data;
  wire ok_pc = !running || got_pc == want_pc;
  wire ok_dsp = !running || got_dsp == want_dsp;
  wire ok_rsp = !running || got_rsp == want_rsp;
  wire ok_data = !running || got_data == want_data;
  wire ok_ret = !running || got_ret == want_ret;
  wire ok_mem = !running || got_mem == want_mem;
  wire ok_pad = !ends || got_pad == want_pad;  // on a fault too
  wire ok_send = !ends || got_send == want_send;  // on a fault too
  wire ok_frame = !running || !want_send || got_frame == want_frame;
  wire ok_take = !running || got_take == want_take;
  wire ok_emptied = !running || !want_take || got_emptied == want_emptied;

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
    assert(ok_mem);
    assert(ok_pad);
    assert(ok_send);
    assert(ok_frame);
    assert(ok_take);
    assert(ok_emptied);
  end
endmodule

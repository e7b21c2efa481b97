// A data memory in RAM holds what a data memory in flip-flops holds:
// zarn_memory of SIZE words (DEPTH here) with IN_RAM (zarn_memory_ram, its
// words at m, word i in bits 16*i + 15..16*i) and without
// (zarn_memory_regs, its words at e, word 0 in the high bits), side by side
// from power-up with the same we, addr and d, free in every clock but for
// what the processor does (proven in invariants.sv): it writes no address
// from SIZE on. Proven for all time by k-induction, for one address a left
// free and then kept, so for every word:
//   word: the word at a is the same in both;
//   read: after a read of a, both show the same word at q.
// With the proofs of each instruction (the data memory in flip-flops)
// this proves them with the data memory in RAM of this size.
module zarn_memories #(
  parameter DEPTH = 6
) (
  input         clk,
  input         we,
  input  [AW-1:0] addr,
  input  [15:0] d
);
  localparam SIZE = DEPTH;
  localparam AW = SIZE < 2 ? 1 : $clog2(SIZE);

  wire [15:0] q_ram, q_regs;
  wire [16*2**AW-1:0] m;
  wire [16*SIZE-1:0] e;
  zarn_memory_ram ram (.clk(clk), .we(we), .addr(addr), .d(d), .q(q_ram), .m(m));
  zarn_memory_regs regs (.clk(clk), .we(we), .addr(addr), .d(d), .q(q_regs), .e(e));

  always @* assume(!we || addr < SIZE);
  reg read = 1'b0;
  reg [AW-1:0] last;
  always @(posedge clk) begin
    read <= !we;
    last <= addr;
  end

  (* anyconst *) reg [AW-1:0] a;
  wire [15:0] in_ram = m >> (16 * a), in_regs = e >> (16 * (SIZE - 1 - a));
  wire ok_word = a >= SIZE || in_ram == in_regs;
  wire ok_read = !read || last != a || a >= SIZE || q_ram == q_regs;
  always @* begin
    assert(ok_word);
    assert(ok_read);
  end
endmodule

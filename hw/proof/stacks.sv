// A stack in RAM shows what a stack in flip-flops shows: zarn_stack of
// DEPTH words with IN_RAM (zarn_stack_ram, its words at m, the address of
// N at p) and without (zarn_stack_regs, its entries at e, N in the high
// bits), side by side from power-up with the same push, pop, put and d,
// free in every clock but for what the processor does (proven in
// invariants.sv): one of them a clock at most, and no pop of a stack that
// holds no entry. Proven for all time by k-induction, for one word of the
// RAM, at an address a left free and then kept: as every address is one
// such a, the proof holds for every word.
//   entry: the entry of the stack that lies at a (entry i lies i words
//          below N) is the word of the RAM there, while the stack holds it;
//   shown: from the first clock on the RAM's output is the word at p;
//   n:     so when a is p, N is the same in both while the stack holds an
//          entry.
// With the proofs of each instruction (stacks in flip-flops) and of N and
// the entry under R (invariants.sv) this proves the processor with its
// stacks in RAM at this depth: its stacks show it the same words.
module zarn_stacks #(
  parameter DEPTH = 32
) (
  input        clk,
  input        push,
  input        pop,
  input        put,
  input [15:0] d
);
  localparam SW = $clog2(DEPTH);
  localparam W = 2**SW;

  wire [15:0] q_ram, q_regs;
  wire [16*W-1:0] m;                       // word i in bits 16*i + 15..16*i
  wire [SW-1:0] p;
  wire [16*(DEPTH-1)-1:0] e;               // entry 0, N, in the high bits
  zarn_stack_ram ram (.clk(clk), .push(push), .pop(pop), .put(put), .d(d),
                      .q(q_ram), .m(m), .p(p));
  zarn_stack_regs regs (.clk(clk), .push(push), .pop(pop), .put(put), .d(d),
                        .q(q_regs), .e(e));

  // The entries below the top that both hold: the flip-flops keep at most
  // DEPTH - 1, and a push onto as many loses the deepest.
  reg [SW:0] held = 0;
  reg past_valid = 1'b0;
  always @(posedge clk) begin
    past_valid <= 1'b1;
    if (push) held <= held == DEPTH - 1 ? held : held + 1'b1;
    else if (pop) held <= held - 1'b1;
  end
  always @* begin
    assume({2'b0, push} + pop + put <= 3'd1);
    assume(!pop || held != 0);
  end

  (* anyconst *) reg [SW-1:0] a;
  wire [SW-1:0] i = p - a;                 // the entry at a
  wire [15:0] entry = e >> (16 * (DEPTH - 2 - i));
  wire [15:0] word = m >> (16 * a);
  wire ok_entry = i >= held || entry == word;
  wire ok_shown = !past_valid || q_ram == m[16*p +: 16];
  wire ok_n = a != p || held == 0 || q_ram == q_regs;
  wire ok_held = held <= DEPTH - 1;
  always @* begin
    assert(ok_held);
    assert(ok_entry);
    assert(ok_shown);
    assert(ok_n);
  end
endmodule

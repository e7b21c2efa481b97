// What one instruction of the zarn reference processor does, from any
// state: written by zarn-reference-model from the instruction table of the
// zarn library (src/image/instruction_set.h). Do not edit: change the
// table and write this file again with zarn-reference-model.
//
// The state is the one in which the instruction begins; the outputs are
// the state after it, when it does not fault, in the clocks that it takes.
// A fault (a word that is no instruction, too few entries on a stack, a
// push onto a full one, a next cell or an operand outside the ROM) only
// raises fault: the state that follows it is not the table's to say.
// The instructions of the data memory and the serial port are known here
// and have no semantics: their state is not in the model, nor proven.
module zarn_reference #(
  parameter DEPTH = 32,     // words in each stack, its top included
  parameter ROM_HIGH = 255  // the last cell of the ROM
) (
  input      [15:0]         word,      // the instruction, at pc
  input      [15:0]         operand,   // the cell after it
  input      [15:0]         pc,
  input      [3:0]          inputs1,   // the input bits in its first clock
  input      [3:0]          inputs2,   // and in its second
  input      [15:0]         dsp,       // the depth of each stack
  input      [15:0]         rsp,
  input      [16*DEPTH-1:0] d,         // the entries, the top in bits 15..0
  input      [16*DEPTH-1:0] r,
  output reg                known,     // word is an instruction
  output reg [1:0]          clocks,    // that it takes, or takes to fault
  output reg                fault,
  output reg                halt,
  output reg [15:0]         next_pc,
  output reg [15:0]         next_dsp,
  output reg [15:0]         next_rsp,
  output reg [16*DEPTH-1:0] next_d,    // valid up to next_dsp entries
  output reg [16*DEPTH-1:0] next_r,
  output reg                out_valid, // a value goes out at the port
  output reg [15:0]         out_data
);
  reg [16:0] target;                   // the next cell, before the checks
  integer d_taken, d_left, r_taken, r_left;
  wire [15:0] d0 = d[15:0], d1 = d[31:16], r0 = r[15:0], r1 = r[31:16];

  always @* begin
    known = 1'b1;
    clocks = 2'd1;
    halt = 1'b0;
    out_valid = 1'b0;
    out_data = 16'd0;
    target = pc + 17'd1;
    d_taken = 0; d_left = 0; r_taken = 0; r_left = 0;
    next_d = d;
    next_r = r;
    case (word)
      16'h0000: begin  // HALT
        clocks = 2'd1;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = pc; halt = 1'b1;
      end
      16'h0001: begin  // JMP
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = operand;
      end
      16'h0002: begin  // CALL
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 1;
        next_r = (r << 16) | {(pc + 16'd2)};
        target = operand;
      end
      16'h0003: begin  // RET
        clocks = 2'd1;
        d_taken = 0; d_left = 0;
        r_taken = 1; r_left = 0;
        next_r = r >> 16;
        target = r0;
      end
      16'h0004: begin  // JZ
        clocks = 2'd2;
        d_taken = 1; d_left = 0;
        r_taken = 0; r_left = 0;
        next_d = d >> 16;
        target = d0 == 16'd0 ? operand : pc + 17'd2;
      end
      16'h0005: begin  // drjne
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 1; r_left = 1;
        next_r = ((r >> 16) << 16) | {(r0 - 16'd1)};
        if (r0 != 16'd1) target = operand;
        else begin target = pc + 17'd2; r_left = 0; next_r = r >> 16; end
      end
      16'h0006: begin  // LIT
        clocks = 2'd2;
        d_taken = 0; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = (d << 16) | {(operand)};
        target = pc + 17'd2;
      end
      16'h0010: begin  // JB0HI
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = inputs2[word[2:1]] ^ word[0] ? operand : pc + 17'd2;
      end
      16'h0011: begin  // JB0LO
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = inputs2[word[2:1]] ^ word[0] ? operand : pc + 17'd2;
      end
      16'h0012: begin  // JB1HI
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = inputs2[word[2:1]] ^ word[0] ? operand : pc + 17'd2;
      end
      16'h0013: begin  // JB1LO
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = inputs2[word[2:1]] ^ word[0] ? operand : pc + 17'd2;
      end
      16'h0014: begin  // JB2HI
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = inputs2[word[2:1]] ^ word[0] ? operand : pc + 17'd2;
      end
      16'h0015: begin  // JB2LO
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = inputs2[word[2:1]] ^ word[0] ? operand : pc + 17'd2;
      end
      16'h0016: begin  // JB3HI
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = inputs2[word[2:1]] ^ word[0] ? operand : pc + 17'd2;
      end
      16'h0017: begin  // JB3LO
        clocks = 2'd2;
        d_taken = 0; d_left = 0;
        r_taken = 0; r_left = 0;
        target = inputs2[word[2:1]] ^ word[0] ? operand : pc + 17'd2;
      end
      16'h0020: begin  // DUP
        clocks = 2'd1;
        d_taken = 1; d_left = 2;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 16) << 32) | {d0, d0};
        target = pc + 17'd1;
      end
      16'h0021: begin  // DROP
        clocks = 2'd1;
        d_taken = 1; d_left = 0;
        r_taken = 0; r_left = 0;
        next_d = d >> 16;
        target = pc + 17'd1;
      end
      16'h0022: begin  // SWAP
        clocks = 2'd1;
        d_taken = 2; d_left = 2;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 32) | {d0, d1};
        target = pc + 17'd1;
      end
      16'h0023: begin  // OVER
        clocks = 2'd1;
        d_taken = 2; d_left = 3;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 48) | {d1, d0, d1};
        target = pc + 17'd1;
      end
      16'h0030: begin  // PLUS
        clocks = 2'd1;
        d_taken = 2; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 16) | {(d1 + d0)};
        target = pc + 17'd1;
      end
      16'h0031: begin  // MINUS
        clocks = 2'd1;
        d_taken = 2; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 16) | {(d1 - d0)};
        target = pc + 17'd1;
      end
      16'h0032: begin  // ANDD
        clocks = 2'd1;
        d_taken = 2; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 16) | {(d1 & d0)};
        target = pc + 17'd1;
      end
      16'h0033: begin  // ORR
        clocks = 2'd1;
        d_taken = 2; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 16) | {(d1 | d0)};
        target = pc + 17'd1;
      end
      16'h0034: begin  // XORR
        clocks = 2'd1;
        d_taken = 2; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 16) | {(d1 ^ d0)};
        target = pc + 17'd1;
      end
      16'h0035: begin  // INV
        clocks = 2'd1;
        d_taken = 1; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 16) << 16) | {(~d0)};
        target = pc + 17'd1;
      end
      16'h0036: begin  // SHL
        clocks = 2'd1;
        d_taken = 1; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 16) << 16) | {({d0[14:0], 1'b0})};
        target = pc + 17'd1;
      end
      16'h0037: begin  // SHR
        clocks = 2'd1;
        d_taken = 1; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 16) << 16) | {({d0[15], d0[15:1]})};
        target = pc + 17'd1;
      end
      16'h0038: begin  // ZEQ
        clocks = 2'd1;
        d_taken = 1; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 16) << 16) | {((d0 == 16'd0) ? 16'hFFFF : 16'h0000)};
        target = pc + 17'd1;
      end
      16'h0039: begin  // EQ
        clocks = 2'd1;
        d_taken = 2; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 16) | {((d1 == d0) ? 16'hFFFF : 16'h0000)};
        target = pc + 17'd1;
      end
      16'h003a: begin  // LT
        clocks = 2'd1;
        d_taken = 2; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 16) | {(($signed(d1) < $signed(d0)) ? 16'hFFFF : 16'h0000)};
        target = pc + 17'd1;
      end
      16'h003b: begin  // ULT
        clocks = 2'd1;
        d_taken = 2; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = ((d >> 32) << 16) | {((d1 < d0) ? 16'hFFFF : 16'h0000)};
        target = pc + 17'd1;
      end
      16'h0040: begin  // TOR
        clocks = 2'd1;
        d_taken = 1; d_left = 0;
        r_taken = 0; r_left = 1;
        next_d = d >> 16;
        next_r = (r << 16) | {d0};
        target = pc + 17'd1;
      end
      16'h0041: begin  // FROMR
        clocks = 2'd1;
        d_taken = 0; d_left = 1;
        r_taken = 1; r_left = 0;
        next_d = (d << 16) | {r0};
        next_r = r >> 16;
        target = pc + 17'd1;
      end
      16'h0042: begin  // RFETCH
        clocks = 2'd1;
        d_taken = 0; d_left = 1;
        r_taken = 1; r_left = 1;
        next_d = (d << 16) | {r0};
        next_r = ((r >> 16) << 16) | {r0};
        target = pc + 17'd1;
      end
      16'h0050: begin  // OUTP
        clocks = 2'd1;
        d_taken = 1; d_left = 0;
        r_taken = 0; r_left = 0;
        next_d = d >> 16;
        target = pc + 17'd1;
        out_valid = 1'b1; out_data = d0;
      end
      16'h0051: begin  // INP
        clocks = 2'd1;
        d_taken = 0; d_left = 1;
        r_taken = 0; r_left = 0;
        next_d = (d << 16) | {({12'd0, inputs1})};
        target = pc + 17'd1;
      end
      16'h0052: begin  /* EMIT: the data memory and the serial port are not in this model */
        clocks = 2'd1;
      end
      16'h0053: begin  /* KEY: the data memory and the serial port are not in this model */
        clocks = 2'd1;
      end
      16'h0054: begin  /* KEYQ: the data memory and the serial port are not in this model */
        clocks = 2'd1;
      end
      16'h0060: begin  /* FETCH: the data memory and the serial port are not in this model */
        clocks = 2'd2;
      end
      16'h0061: begin  /* STORE: the data memory and the serial port are not in this model */
        clocks = 2'd2;
      end
      default: known = 1'b0;
    endcase
    next_dsp = dsp - d_taken + d_left;
    next_rsp = rsp - r_taken + r_left;
    next_pc = target[15:0];
    if (!known) begin
      fault = 1'b1;
    end else if (clocks == 2'd2 && pc + 17'd1 > ROM_HIGH) begin
      // The operand lies outside: the fault comes in the first clock.
      fault = 1'b1;
      clocks = 2'd1;
    end else begin
      fault = dsp < d_taken || rsp < r_taken ||
              dsp + d_left > DEPTH + d_taken || rsp + r_left > DEPTH + r_taken ||
              target > ROM_HIGH;
    end
    if (fault) begin
      halt = 1'b0;
      out_valid = 1'b0;
    end
  end
endmodule

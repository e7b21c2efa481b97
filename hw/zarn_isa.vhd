-- Instruction set of the zarn reference processor: written by
-- zarn-isa-vhdl from the instruction table of the zarn library
-- (src/image/instruction_set.h). Do not edit: change the table and write
-- this file again with zarn-isa-vhdl.
--
-- Every name that a zarn ROM uses is one of these 16-bit constants: the
-- instructions that zarn compiles on its own (the branches, CALL and RET)
-- and the texts of the primitives in examples/ZARN.HED. The word 0x0000 is
-- HALT: zarn always writes X"0000" into the last cell of the ROM, over the
-- RET of the last definition, so a program that ends in main stops there.
-- Every other instruction has a nonzero code.
--
-- Codes are grouped by the upper nibble of the low byte:
--   0x000_  control, with a number cell after JMP, CALL, JZ, drjne and LIT
--   0x001_  wait branches: bits 2..1 give the input bit, bit 0 the level
--           at which the branch is taken (0 = while high, 1 = while low)
--   0x002_  data stack shuffles
--   0x003_  arithmetic and logic on the data stack
--   0x004_  transfers between the data stack and the return stack
--   0x005_  the output and input ports, the serial port
--   0x006_  the data memory
-- A word that is none of these stops the processor with a fault.
library ieee;
use ieee.std_logic_1164.all;

package zarn_isa is
  subtype word is std_logic_vector(15 downto 0);

  -- Control; HALT stops at its own cell, and the cell after each of these
  -- but HALT and RET is its operand.
  constant HALT   : word := X"0000";
  constant JMP    : word := X"0001";  -- pc := operand
  constant CALL   : word := X"0002";  -- ( R: -- ret ), ret = pc + 2, pc := operand
  constant RET    : word := X"0003";  -- ( R: ret -- ), pc := ret
  constant JZ     : word := X"0004";  -- ( T -- ), pc := operand if T = 0
  constant drjne  : word := X"0005";  -- ( R: n -- n-1 ) or ( R: n -- ), pc := operand unless n = 1
  constant LIT    : word := X"0006";  -- ( -- value ), value = operand

  -- Wait branches; each jumps to its operand while input bit n is at the
  -- named level, and zarn makes that operand the branch's own cell.
  constant JB0HI  : word := X"0010";
  constant JB0LO  : word := X"0011";
  constant JB1HI  : word := X"0012";
  constant JB1LO  : word := X"0013";
  constant JB2HI  : word := X"0014";
  constant JB2LO  : word := X"0015";
  constant JB3HI  : word := X"0016";
  constant JB3LO  : word := X"0017";

  -- Data stack (T is the top, N the one below it).
  constant DUP    : word := X"0020";  -- ( a -- a a )
  constant DROP   : word := X"0021";  -- ( a -- )
  constant SWAP   : word := X"0022";  -- ( a b -- b a )
  constant OVER   : word := X"0023";  -- ( a b -- a b a )

  -- Arithmetic and logic, modulo 2**16.
  constant PLUS   : word := X"0030";  -- ( a b -- a+b )
  constant MINUS  : word := X"0031";  -- ( a b -- a-b )
  constant ANDD   : word := X"0032";  -- ( a b -- a and b )
  constant ORR    : word := X"0033";  -- ( a b -- a or b )
  constant XORR   : word := X"0034";  -- ( a b -- a xor b )
  constant INV    : word := X"0035";  -- ( a -- not a )
  constant SHL    : word := X"0036";  -- ( a -- a*2 ), a zero shifted in
  constant SHR    : word := X"0037";  -- ( a -- a/2 ), the sign bit kept
  constant ZEQ    : word := X"0038";  -- ( a -- f ), f = 0xFFFF when a = 0
  constant EQ     : word := X"0039";  -- ( a b -- f ), f = 0xFFFF when a = b
  constant LT     : word := X"003A";  -- ( a b -- f ), a < b, signed
  constant ULT    : word := X"003B";  -- ( a b -- f ), a < b, unsigned

  -- Return stack.
  constant TOR    : word := X"0040";  -- ( a -- ) ( R: -- a )
  constant FROMR  : word := X"0041";  -- ( -- a ) ( R: a -- )
  constant RFETCH : word := X"0042";  -- ( -- a ) ( R: a -- a )

  -- Ports.
  constant OUTP   : word := X"0050";  -- ( a -- ), a goes to the output port
  constant INP    : word := X"0051";  -- ( -- bits ), the four input bits
  constant EMIT   : word := X"0052";  -- ( c -- ), sends the low byte
  constant KEY    : word := X"0053";  -- ( -- c ), a received byte
  constant KEYQ   : word := X"0054";  -- ( -- f ), f = 0xFFFF when one is there

  -- Data memory; an address outside it is a fault.
  constant FETCH  : word := X"0060";  -- ( addr -- x )
  constant STORE  : word := X"0061";  -- ( x addr -- )

  -- Every instruction, in the order above, with the name that the ROM gives
  -- it; a word that is none of these is not an instruction.
  type instruction_entry is record
    code : word;
    name : string(1 to 6);              -- padded with blanks
  end record;
  type instruction_list is array (natural range <>) of instruction_entry;
  constant INSTRUCTIONS : instruction_list := (
    (HALT,   "HALT  "),
    (JMP,    "JMP   "),
    (CALL,   "CALL  "),
    (RET,    "RET   "),
    (JZ,     "JZ    "),
    (drjne,  "drjne "),
    (LIT,    "LIT   "),
    (JB0HI,  "JB0HI "),
    (JB0LO,  "JB0LO "),
    (JB1HI,  "JB1HI "),
    (JB1LO,  "JB1LO "),
    (JB2HI,  "JB2HI "),
    (JB2LO,  "JB2LO "),
    (JB3HI,  "JB3HI "),
    (JB3LO,  "JB3LO "),
    (DUP,    "DUP   "),
    (DROP,   "DROP  "),
    (SWAP,   "SWAP  "),
    (OVER,   "OVER  "),
    (PLUS,   "PLUS  "),
    (MINUS,  "MINUS "),
    (ANDD,   "ANDD  "),
    (ORR,    "ORR   "),
    (XORR,   "XORR  "),
    (INV,    "INV   "),
    (SHL,    "SHL   "),
    (SHR,    "SHR   "),
    (ZEQ,    "ZEQ   "),
    (EQ,     "EQ    "),
    (LT,     "LT    "),
    (ULT,    "ULT   "),
    (TOR,    "TOR   "),
    (FROMR,  "FROMR "),
    (RFETCH, "RFETCH"),
    (OUTP,   "OUTP  "),
    (INP,    "INP   "),
    (EMIT,   "EMIT  "),
    (KEY,    "KEY   "),
    (KEYQ,   "KEYQ  "),
    (FETCH,  "FETCH "),
    (STORE,  "STORE "));

  function is_instruction(w : word) return boolean;
  -- The name of instruction word w, without the padding; "" for a word
  -- that is no instruction.
  function instruction_name(w : word) return string;

  -- Bits of an address for n words: at least 1.
  function address_bits(n : positive) return positive;
end package zarn_isa;

package body zarn_isa is
  function is_instruction(w : word) return boolean is
    variable found : boolean := false;
  begin
    for i in INSTRUCTIONS'range loop
      found := found or w = INSTRUCTIONS(i).code;
    end loop;
    return found;
  end function;

  function instruction_name(w : word) return string is
  begin
    for i in INSTRUCTIONS'range loop
      if w = INSTRUCTIONS(i).code then
        for last in INSTRUCTIONS(i).name'range loop
          if INSTRUCTIONS(i).name(last) = ' ' then
            return INSTRUCTIONS(i).name(1 to last - 1);
          end if;
        end loop;
        return INSTRUCTIONS(i).name;
      end if;
    end loop;
    return "";
  end function;

  function address_bits(n : positive) return positive is
    variable bits : positive := 1;
  begin
    while 2**bits < n loop
      bits := bits + 1;
    end loop;
    return bits;
  end function;
end package body zarn_isa;

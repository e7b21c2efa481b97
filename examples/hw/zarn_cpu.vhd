-- zarn reference processor: a 16-bit stack machine that executes one
-- instruction of the constant ROM in package zarn_rom per clock cycle.
--
-- State: the program counter, a data stack and a return stack, each of
-- STACK_DEPTH words. Instructions with an operand (JMP, CALL, JZ, drjne,
-- LIT and the wait branches) read it from the cell after their own, in the
-- same cycle; the ROM is read asynchronously, as from distributed memory.
-- The processor runs from cell 0 after reset and stops for good on HALT
-- (halted goes high) or on an error (fault goes high and the error is
-- reported): a stack that overflows or underflows, an unknown instruction
-- word, or a cell outside the ROM.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.zarn_isa.all;
use work.zarn_rom.all;

entity zarn_cpu is
  generic (
    STACK_DEPTH : positive := 32);
  port (
    clk       : in  std_logic;
    rst       : in  std_logic;                     -- synchronous, active high
    inputs    : in  std_logic_vector(3 downto 0);  -- for INP and the waits
    out_data  : out word;                          -- value of the last OUTP
    out_valid : out std_logic;                     -- one cycle after OUTP
    halted    : out std_logic;                     -- from the cycle after HALT
    fault     : out std_logic);                    -- from the failing cycle
end entity zarn_cpu;

architecture behaviour of zarn_cpu is
begin
  run : process (clk)
    type stack_t is array (0 to STACK_DEPTH - 1) of word;
    variable ds, rs   : stack_t;
    variable dsp, rsp : natural range 0 to STACK_DEPTH;  -- entries in use
    variable pc       : natural;
    variable next_pc  : natural;
    variable stopped  : boolean := true;  -- until the first reset

    procedure fail(msg : string) is
    begin
      if not stopped then
        report "zarn_cpu: " & msg & " at cell " & integer'image(pc)
          severity error;
        fault   <= '1';
        stopped := true;
      end if;
    end procedure;

    procedure fetch(i : natural; v : out word) is
    begin
      if i > rom'high then
        fail("cell " & integer'image(i) & " is outside the ROM");
        v := HALT;
      else
        v := rom(i);
      end if;
    end procedure;

    procedure push_d(v : word) is
    begin
      if dsp = STACK_DEPTH then
        fail("data stack overflow");
      else
        ds(dsp) := v;
        dsp     := dsp + 1;
      end if;
    end procedure;

    procedure pop_d(v : out word) is
    begin
      if dsp = 0 then
        fail("data stack underflow");
        v := (others => '0');
      else
        dsp := dsp - 1;
        v   := ds(dsp);
      end if;
    end procedure;

    procedure push_r(v : word) is
    begin
      if rsp = STACK_DEPTH then
        fail("return stack overflow");
      else
        rs(rsp) := v;
        rsp     := rsp + 1;
      end if;
    end procedure;

    procedure pop_r(v : out word) is
    begin
      if rsp = 0 then
        fail("return stack underflow");
        v := (others => '0');
      else
        rsp := rsp - 1;
        v   := rs(rsp);
      end if;
    end procedure;

    function to_word(n : natural) return word is
    begin
      return std_logic_vector(to_unsigned(n mod 2**16, 16));
    end function;

    -- Takes the branch of the instruction at pc when taken is true; the
    -- target is the number cell after the instruction.
    procedure branch_if(taken : boolean) is
      variable target : word;
    begin
      fetch(pc + 1, target);
      if taken then
        next_pc := to_integer(unsigned(target));
      else
        next_pc := pc + 2;
      end if;
    end procedure;

    -- The wait branches: jump while input bit n is at level.
    procedure wait_branch(n : natural; level : std_logic) is
    begin
      branch_if(inputs(n) = level);
    end procedure;

    -- Pops b, then a, and pushes f(a, b).
    type binary_op is (op_plus, op_minus, op_and, op_or, op_xor);
    procedure binary(op : binary_op) is
      variable a, b, r : word;
    begin
      pop_d(b);
      pop_d(a);
      case op is
        when op_plus  => r := std_logic_vector(unsigned(a) + unsigned(b));
        when op_minus => r := std_logic_vector(unsigned(a) - unsigned(b));
        when op_and   => r := a and b;
        when op_or    => r := a or b;
        when op_xor   => r := a xor b;
      end case;
      push_d(r);
    end procedure;

    procedure step is
      variable instr, a, b : word;
    begin
      fetch(pc, instr);
      if stopped then
        return;
      end if;
      next_pc := pc + 1;
      case instr is
        when HALT =>
          halted  <= '1';
          stopped := true;
        when JMP    => branch_if(true);
        when CALL   =>
          push_r(to_word(pc + 2));
          branch_if(true);
        when RET    =>
          pop_r(a);
          next_pc := to_integer(unsigned(a));
        when JZ     =>
          pop_d(a);
          branch_if(a = X"0000");
        when drjne  =>
          pop_r(a);
          a := std_logic_vector(unsigned(a) - 1);
          if a /= X"0000" then
            push_r(a);
          end if;
          branch_if(a /= X"0000");
        when LIT    =>
          fetch(pc + 1, a);
          push_d(a);
          next_pc := pc + 2;
        when JB0HI  => wait_branch(0, '1');
        when JB0LO  => wait_branch(0, '0');
        when JB1HI  => wait_branch(1, '1');
        when JB1LO  => wait_branch(1, '0');
        when JB2HI  => wait_branch(2, '1');
        when JB2LO  => wait_branch(2, '0');
        when JB3HI  => wait_branch(3, '1');
        when JB3LO  => wait_branch(3, '0');
        when DUP    =>
          pop_d(a);
          push_d(a);
          push_d(a);
        when DROP   => pop_d(a);
        when SWAP   =>
          pop_d(b);
          pop_d(a);
          push_d(b);
          push_d(a);
        when OVER   =>
          pop_d(b);
          pop_d(a);
          push_d(a);
          push_d(b);
          push_d(a);
        when PLUS   => binary(op_plus);
        when MINUS  => binary(op_minus);
        when ANDD   => binary(op_and);
        when ORR    => binary(op_or);
        when XORR   => binary(op_xor);
        when INV    =>
          pop_d(a);
          push_d(not a);
        when SHL    =>
          pop_d(a);
          push_d(a(14 downto 0) & '0');
        when SHR    =>
          pop_d(a);
          push_d(a(15) & a(15 downto 1));
        when ZEQ    =>
          pop_d(a);
          if a = X"0000" then
            push_d(X"FFFF");
          else
            push_d(X"0000");
          end if;
        when TOR    =>
          pop_d(a);
          push_r(a);
        when FROMR  =>
          pop_r(a);
          push_d(a);
        when RFETCH =>
          pop_r(a);
          push_r(a);
          push_d(a);
        when OUTP   =>
          pop_d(a);
          if not stopped then
            out_data  <= a;
            out_valid <= '1';
          end if;
        when INP    => push_d(X"000" & inputs);
        when others =>
          fail("unknown instruction X""" & to_hstring(instr) & """");
      end case;
      if not stopped then
        pc := next_pc;
      end if;
    end procedure;
  begin
    if rising_edge(clk) then
      out_valid <= '0';
      if rst = '1' then
        pc       := 0;
        dsp      := 0;
        rsp      := 0;
        stopped  := false;
        out_data <= (others => '0');
        halted   <= '0';
        fault    <= '0';
      elsif not stopped then
        step;
      end if;
    end if;
  end process run;
end architecture behaviour;

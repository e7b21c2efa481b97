-- For simulation only: what zarn_cpu reports while it runs. zarn_cpu makes
-- one instance of it, between translate_off and translate_on, and connects
-- its own signals to the ports, so that synthesis never sees this file.
--
-- It prints a line per instruction when TRACE is set, and reports an
-- error, a HALT and, after MAX_CYCLES instructions (0: no limit), a
-- failure. Cells are written in lowercase hexadecimal without leading
-- zeros, as zarn numbers them in the ROM; words as four hexadecimal
-- digits; a stack entry that is not there as "-". A cycle is one
-- instruction, a clock one clock period, both counted from 0 after reset.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;
use work.zarn_isa.all;

entity zarn_trace is
  generic (
    TRACE      : boolean;
    MAX_CYCLES : natural);
  port (
    clk, rst   : in std_logic;
    run, opnd  : in std_logic;
    op, rom_q  : in word;                -- as in zarn_cpu
    pc         : in unsigned;
    t, n, r    : in word;
    dsp, rsp   : in unsigned;
    next_cell  : in unsigned(15 downto 0);
    opnd_next, halt_now, error_now : in std_logic;
    unknown, d_under, d_over, r_under, r_over : in std_logic;
    mem_bad    : in std_logic);
end entity zarn_trace;

architecture sim of zarn_trace is
  function hex(v : unsigned) return string is
    constant digits : string(1 to 16) := "0123456789abcdef";
    variable x      : natural := to_integer(v);
    variable s      : string(1 to 8);
    variable i      : natural := s'high;
  begin
    loop
      s(i) := digits(x mod 16 + 1);
      x    := x / 16;
      exit when x = 0;
      i    := i - 1;
    end loop;
    return s(i to s'high);
  end function;

  function hex4(w : word) return string is
    constant h : string := hex(unsigned(w));
    variable s : string(1 to 4) := "0000";
  begin
    s(5 - h'length to 4) := h;
    return s;
  end function;

  function number_cell(w : word) return string is
  begin
    return "X""" & hex4(w) & """";
  end function;

  -- The name that the ROM gives a word: an instruction's, or a number cell.
  function name(w : word) return string is
    constant s : string := instruction_name(w);
  begin
    if s'length > 0 then
      return s;
    end if;
    return number_cell(w);
  end function;

  function entry(w : word; present : boolean) return string is
  begin
    if present then
      return hex4(w);
    end if;
    return "-";
  end function;
begin
  report_run : process (clk)
    variable cycles, clocks : natural := 0;  -- begun so far
    variable first          : natural := 0;  -- clock of the current one
    variable at             : natural := 0;  -- its cell
    variable l              : line;

    -- The stacks as the current instruction found them.
    impure function stacks return string is
    begin
      return "depths " & integer'image(to_integer(dsp)) & " " &
             integer'image(to_integer(rsp)) &
             ", T " & entry(t, dsp >= 1) & ", N " & entry(n, dsp >= 2) &
             ", R " & entry(r, rsp >= 1);
    end function;

    -- FETCH and STORE, whose second clock reads no operand.
    function memory(w : word) return boolean is
    begin
      return w(6 downto 4) = "110";
    end function;

    impure function instruction return string is
    begin
      if opnd = '1' and memory(op) then
        return name(op);
      elsif opnd = '1' then
        return name(op) & " " & number_cell(rom_q);
      end if;
      return name(rom_q);
    end function;

    -- What went wrong, and where.
    impure function error_text return string is
      constant cell : string := hex(to_unsigned(at, 16));
      -- The cell and its instruction, for a fault of a known one.
      impure function at_cell return string is
      begin
        return " at cell " & cell & " (" & instruction & ")";
      end function;
    begin
      if unknown = '1' then
        return "unknown instruction " & number_cell(rom_q) & " at cell " &
               cell;
      elsif d_under = '1' then
        return "data stack underflow" & at_cell;
      elsif r_under = '1' then
        return "return stack underflow" & at_cell;
      elsif d_over = '1' then
        return "data stack overflow" & at_cell;
      elsif r_over = '1' then
        return "return stack overflow" & at_cell;
      elsif mem_bad = '1' then
        return "address " & number_cell(t) &
               " is outside the data memory," & at_cell;
      end if;
      return "cell " & hex(next_cell) & " is outside the ROM, after cell " &
             cell & " (" & instruction & ")";
    end function;
  begin
    if rising_edge(clk) then
      if rst = '1' then
        cycles := 0;
        clocks := 0;
        if TRACE then
          write(l, string'("   cycle    clock  cell  instruction    " &
                           "  depths  T     N     R"));
          writeline(output, l);
        end if;
      elsif run = '1' then
        if opnd = '0' then
          first  := clocks;
          at     := to_integer(pc);
          cycles := cycles + 1;
        end if;
        clocks := clocks + 1;
        -- its last clock, or the one in which it faults; FETCH and STORE
        -- in their first, with the stacks as they find them
        if TRACE and ((opnd = '0' and (opnd_next = '0' or error_now = '1' or
                                        memory(rom_q))) or
                      (opnd = '1' and not memory(op))) then
          write(l, cycles - 1, right, 8);
          write(l, first, right, 9);
          write(l, hex(to_unsigned(at, 16)), right, 6);
          write(l, string'("  "));
          write(l, instruction, left, 15);
          write(l, to_integer(dsp), right, 3);
          write(l, to_integer(rsp), right, 3);
          write(l, string'("  "));
          write(l, entry(t, dsp >= 1), left, 6);
          write(l, entry(n, dsp >= 2), left, 6);
          write(l, entry(r, rsp >= 1));
          writeline(output, l);
        end if;
        if error_now = '1' then
          report "zarn_cpu: " & error_text & "; " & stacks severity error;
        elsif halt_now = '1' then
          report "halted after " & integer'image(cycles) & " cycles, " &
                 integer'image(clocks) & " clocks";
        end if;
      end if;
    elsif falling_edge(clk) then
      if run = '1' and opnd = '0' and MAX_CYCLES > 0 and
         cycles = MAX_CYCLES then
        report "zarn_cpu: no halt within " & integer'image(MAX_CYCLES) &
               " cycles; next cell " & hex(resize(pc, 16)) & " (" &
               name(rom_q) & "); " & stacks
          severity failure;
      end if;
    end if;
  end process report_run;
end architecture sim;

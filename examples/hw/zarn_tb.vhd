-- Testbench: runs the ROM of package zarn_rom on zarn_cpu and writes every
-- value sent to the output port to standard output, in decimal, one per
-- line. The run ends by itself when the processor halts; a fault, or no
-- halt within max_cycles instructions, ends it with a failure.
--
-- Cycle c is the c-th instruction executed after reset, counted from 0.
-- The inputs may be driven from a stimuli file: each line holds a cycle and
-- four bits b3 b2 b1 b0, e.g. "120 0001"; from that cycle on the inputs hold
-- those bits. Cycles go up from line to line; blank lines and lines that
-- begin with # are skipped. Without a file the inputs stay at 0000.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;
use work.zarn_isa.all;

entity zarn_tb is
  generic (
    stimuli    : string   := "";
    max_cycles : positive := 1000000);
end entity zarn_tb;

architecture sim of zarn_tb is
  constant PERIOD : time := 10 ns;

  -- The clock rises at PERIOD / 2 and then every PERIOD; the first rising
  -- edge resets the processor, and instruction c runs at edge c + 1.
  function cycle_start(c : natural) return time is
  begin
    return PERIOD * (c + 1);
  end function;

  signal clk       : std_logic := '0';
  signal rst       : std_logic := '1';
  signal inputs    : std_logic_vector(3 downto 0) := "0000";
  signal out_data  : word;
  signal out_valid : std_logic;
  signal halted    : std_logic;
  signal fault     : std_logic;
begin
  cpu : entity work.zarn_cpu
    port map (clk => clk, rst => rst, inputs => inputs, out_data => out_data,
              out_valid => out_valid, halted => halted, fault => fault);

  clk <= not clk after PERIOD / 2;
  rst <= '0' after PERIOD;

  -- After the reset edge, round k of the loop sees the signals as the
  -- first k instructions left them.
  monitor : process
    variable l : line;
  begin
    wait until rising_edge(clk);
    for k in 0 to max_cycles loop
      wait until rising_edge(clk);
      if out_valid = '1' then
        write(l, to_integer(unsigned(out_data)));
        writeline(output, l);
      end if;
      assert fault /= '1'
        report "the processor stopped on a fault" severity failure;
      if halted = '1' then
        report "halted after " & integer'image(k) & " cycles";
        std.env.finish;
      end if;
    end loop;
    report "no halt within " & integer'image(max_cycles) & " cycles"
      severity failure;
    wait;
  end process monitor;

  stimulus : process
    file f        : text;
    variable l    : line;
    variable st   : file_open_status;
    variable c    : natural;
    variable last : natural := 0;
    variable bits : bit_vector(3 downto 0);
    variable ok   : boolean;
    variable ch   : character;
  begin
    if stimuli'length > 0 then
      file_open(st, f, stimuli, read_mode);
      assert st = open_ok
        report "cannot open the stimuli file " & stimuli severity failure;
      while not endfile(f) loop
        readline(f, l);
        while l'length > 0 and (l(l'left) = ' ' or l(l'left) = HT or
                                l(l'left) = CR) loop
          read(l, ch);
        end loop;
        if l'length > 0 and l(l'left) /= '#' then
          read(l, c, ok);
          if ok then
            read(l, bits, ok);
          end if;
          assert ok and c >= last
            report "bad line in " & stimuli & ": want a cycle, not below "
                   & integer'image(last) & ", and four bits"
            severity failure;
          last := c;
          if now < cycle_start(c) then
            wait for cycle_start(c) - now;
          end if;
          inputs <= to_stdlogicvector(bits);
        end if;
        deallocate(l);
      end loop;
      file_close(f);
    end if;
    wait;
  end process stimulus;
end architecture sim;

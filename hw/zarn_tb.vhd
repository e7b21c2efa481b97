-- Testbench: runs the ROM of package zarn_rom on zarn_cpu and writes every
-- value sent to the output port to standard output, in decimal, one per
-- line. The run ends by itself when the processor halts; a fault, or no
-- halt within max_cycles instructions, ends it with a failure. With trace
-- the processor also prints a line for every instruction.
--
-- Cycle c is the c-th instruction executed after reset, counted from 0.
-- The inputs may be driven from a stimuli file: each line holds a cycle and
-- four bits b3 b2 b1 b0, e.g. "120 0001", with blanks (spaces, tabs, CRs)
-- before, between and after them and a comment from # after them; from
-- that cycle on the inputs hold those bits: they change in the first clock
-- of instruction c. Cycles do not go down from line to line; empty lines
-- and lines whose first character other than a blank is # are skipped.
-- Any other line is an error, found before the run. Without a file the
-- inputs stay at 0000. Only LF ends a line: the file is read a character
-- at a time, since textio's readline would also end one at a lone CR,
-- which is a blank here, as in zarn-sim and the netlist's testbench.
--
-- The serial port: the bytes of serial_in, a file of lines "<cycle>
-- <byte>" in decimal that zarn-ghdl writes, go to the receive line one
-- after another, each from the first clock of its cycle or as soon as the
-- line is free, at bit_clocks clocks a bit. The transmit line is read as
-- a terminal reads it, each bit in its middle; each byte is written as a
-- line "serial <byte>" once its stop bit has been read. A halt ends the
-- run once no frame is being read.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;
use work.zarn_isa.all;

entity zarn_tb is
  generic (
    stimuli    : string   := "";
    max_cycles : positive := 1000000;
    trace      : boolean  := false;
    stack_ram  : boolean  := true;
    serial_in  : string   := "";
    mem_size   : positive := 256;
    mem_ram    : boolean  := true;
    bit_clocks : positive := 417);
end entity zarn_tb;

architecture sim of zarn_tb is
  constant PERIOD : time := 10 ns;

  signal clk       : std_logic := '0';
  signal rst       : std_logic := '1';
  signal inputs    : std_logic_vector(3 downto 0) := "0000";
  signal out_data  : word;
  signal out_valid : std_logic;
  signal halted    : std_logic;
  signal fault     : std_logic;
  signal step      : std_logic;
  signal rxd       : std_logic := '1';
  signal txd       : std_logic;

  -- The reading of a line of the stimuli file, from position i on.
  function blank(c : character) return boolean is
  begin
    return c = ' ' or c = HT or c = CR;
  end function;

  procedure skip_blanks(s : in string; i : inout integer) is
  begin
    while i <= s'high and blank(s(i)) loop
      i := i + 1;
    end loop;
  end procedure;

  -- A cycle: decimal digits, at least one, of a number that a natural
  -- holds; good is false when there is none.
  procedure read_cycle(s : in string; i : inout integer; n : out natural;
                       good : out boolean) is
    variable v : natural := 0;
    variable d : natural;
  begin
    n    := 0;
    good := false;
    if i > s'high or s(i) < '0' or s(i) > '9' then
      return;
    end if;
    while i <= s'high and s(i) >= '0' and s(i) <= '9' loop
      d := character'pos(s(i)) - character'pos('0');
      if v > (natural'high - d) / 10 then
        return;
      end if;
      v := v * 10 + d;
      i := i + 1;
    end loop;
    n    := v;
    good := true;
  end procedure;

  -- The four bits b3 b2 b1 b0, each 0 or 1; good is false when they are
  -- not there.
  procedure read_bits(s : in string; i : inout integer;
                      b : out bit_vector(3 downto 0); good : out boolean) is
    variable v : bit_vector(3 downto 0) := "0000";
  begin
    b    := "0000";
    good := false;
    for k in 3 downto 0 loop
      if i > s'high or (s(i) /= '0' and s(i) /= '1') then
        return;
      end if;
      if s(i) = '1' then
        v(k) := '1';
      end if;
      i := i + 1;
    end loop;
    b    := v;
    good := true;
  end procedure;

  -- One line of the file: it sets the inputs, or it is skipped; good is
  -- false when it is neither. The cycle and the bits each end at a blank
  -- or at the end of the line; a comment may follow them.
  procedure parse(s : in string; skipped, good : out boolean;
                  cycle_of : out natural;
                  bits_of : out bit_vector(3 downto 0)) is
    variable i  : integer := s'low;
    variable n  : natural;
    variable b  : bit_vector(3 downto 0);
    variable ok : boolean;
  begin
    skipped  := false;
    good     := false;
    cycle_of := 0;
    bits_of  := "0000";
    skip_blanks(s, i);
    if i > s'high or s(i) = '#' then
      skipped := true;
      good    := true;
      return;
    end if;
    read_cycle(s, i, n, ok);
    if not ok or i > s'high or not blank(s(i)) then
      return;
    end if;
    skip_blanks(s, i);
    read_bits(s, i, b, ok);
    if not ok or (i <= s'high and not blank(s(i))) then
      return;
    end if;
    skip_blanks(s, i);
    if i <= s'high and s(i) /= '#' then
      return;
    end if;
    cycle_of := n;
    bits_of  := b;
    good     := true;
  end procedure;
begin
  cpu : entity work.zarn_cpu
    generic map (STACK_RAM => stack_ram, TRACE => trace,
                 MAX_CYCLES => max_cycles, MEM_SIZE => mem_size,
                 MEM_RAM => mem_ram, BIT_CLOCKS => bit_clocks)
    port map (clk => clk, rst => rst, inputs => inputs, out_data => out_data,
              out_valid => out_valid, halted => halted, fault => fault,
              step => step, rxd => rxd, txd => txd);

  -- The clock rises at PERIOD / 2 and then every PERIOD; the first rising
  -- edge resets the processor. Everything is looked at and driven in the
  -- middle of a clock, at its falling edge.
  clk <= not clk after PERIOD / 2;
  rst <= '0' after PERIOD;

  monitor : process
    variable l : line;
    -- The frame on the transmit line: the bit read next (0: none), the
    -- clocks to its middle, the bits read.
    variable bit_at : natural := 0;
    variable wait_n : natural := 0;
    variable bits   : std_logic_vector(7 downto 0);
  begin
    wait until falling_edge(clk);
    -- A faulting instruction writes no value: the run fails first.
    assert fault /= '1'
      report "the processor stopped on a fault" severity failure;
    if bit_at = 0 then
      if txd = '0' and rst = '0' then
        bit_at := 1;
        wait_n := bit_clocks / 2 + bit_clocks;
      end if;
    else
      wait_n := wait_n - 1;
      if wait_n = 0 then
        if bit_at <= 8 then
          bits := txd & bits(7 downto 1);
          bit_at := bit_at + 1;
          wait_n := bit_clocks;
        else
          assert txd = '1'
            report "the serial frame of " &
                   integer'image(to_integer(unsigned(bits))) &
                   " has no stop bit" severity failure;
          write(l, string'("serial "));
          write(l, to_integer(unsigned(bits)));
          writeline(output, l);
          bit_at := 0;
        end if;
      end if;
    end if;
    if out_valid = '1' then
      write(l, to_integer(unsigned(out_data)));
      writeline(output, l);
      -- Each value leaves at once, so that a long run shows its values as
      -- they come, also through a pipe.
      flush(output);
    end if;
    if halted = '1' and bit_at = 0 then
      std.env.finish;
    end if;
  end process monitor;

  -- The receive line, driven in the middle of each clock.
  receive_line : process
    file f           : text;
    variable l       : line;
    variable st      : file_open_status;
    variable cycle   : natural := 0;     -- the instruction that begins now
    variable more    : boolean := serial_in'length > 0;
    variable ahead   : boolean := false;
    variable at, b   : integer;
    -- Bytes whose cycle has come and that wait for the line.
    type queue_t is array (0 to 1023) of natural range 0 to 255;
    variable queue   : queue_t;
    variable head, count : natural := 0;
    variable frame   : std_logic_vector(9 downto 0);
    variable bit_n   : natural := 0;     -- bits of the frame left
    variable clocks  : natural := 0;     -- of the current bit left

    -- The bytes whose cycle has come join those waiting for the line.
    procedure queue_serial_bytes is
    begin
      loop
        if more and not ahead then
          if endfile(f) then
            more := false;
          else
            readline(f, l);
            read(l, at);
            read(l, b);
            ahead := true;
          end if;
        end if;
        exit when not ahead or at > cycle;
        assert count <= queue'high
          report "too many serial bytes waiting for the line" severity failure;
        queue((head + count) mod queue'length) := b;
        count := count + 1;
        ahead := false;
      end loop;
    end procedure;

    -- The frame on the line: its next bit once a bit has lasted bit_clocks
    -- clocks, and the next waiting byte once it has ended.
    procedure shift_frame is
    begin
      if bit_n > 0 then
        clocks := clocks - 1;
        if clocks = 0 then
          frame  := '1' & frame(9 downto 1);
          bit_n  := bit_n - 1;
          clocks := bit_clocks;
        end if;
      end if;
      if bit_n = 0 and count > 0 then
        frame  := '1' & std_logic_vector(to_unsigned(queue(head), 8)) & '0';
        head   := (head + 1) mod queue'length;
        count  := count - 1;
        bit_n  := 10;
        clocks := bit_clocks;
      end if;
    end procedure;
  begin
    if more then
      file_open(st, f, serial_in, read_mode);
      assert st = open_ok
        report "cannot open the serial input " & serial_in severity failure;
    end if;
    loop
      wait until falling_edge(clk);
      if step = '1' then
        queue_serial_bytes;
        cycle := cycle + 1;
      end if;
      shift_frame;
      if bit_n > 0 then
        rxd <= frame(0);
      else
        rxd <= '1';
      end if;
    end loop;
  end process receive_line;

  stimulus : process
    type characters is file of character;
    file f          : characters;
    variable l      : line;
    variable st     : file_open_status;
    variable cycle  : natural := 0;  -- the instruction that begins now
    variable at     : natural;       -- of the line read ahead
    variable bits   : bit_vector(3 downto 0);
    variable ahead  : boolean := false;
    variable more   : boolean := stimuli'length > 0;
    variable skip   : boolean;
    variable ok     : boolean;

    -- The next line of the file, without its LF.
    procedure get_line(variable text_of : inout line) is
      variable c : character;
    begin
      deallocate(text_of);
      text_of := new string'("");
      while not endfile(f) loop
        read(f, c);
        exit when c = LF;
        write(text_of, c);
      end loop;
    end procedure;

    -- Every line of the file, before the run: a bad one ends it.
    procedure check_file is
      variable number : natural := 0;
      variable last   : natural := 0;
    begin
      file_open(st, f, stimuli, read_mode);
      assert st = open_ok
        report "cannot open the stimuli file " & stimuli severity failure;
      while not endfile(f) loop
        get_line(l);
        number := number + 1;
        parse(l.all, skip, ok, at, bits);
        assert ok and (skip or at >= last)
          report "bad line " & integer'image(number) & " in " & stimuli &
                 ": want a cycle from 0 to 2147483647, not below the one before, and four bits"
          severity failure;
        if not skip then
          last := at;
        end if;
        deallocate(l);
      end loop;
      file_close(f);
    end procedure;

    -- Reads the next line that sets the inputs, if there is one.
    procedure read_ahead is
    begin
      while more and not ahead loop
        if endfile(f) then
          file_close(f);
          more := false;
        else
          get_line(l);
          parse(l.all, skip, ok, at, bits);
          ahead := not skip;
          deallocate(l);
        end if;
      end loop;
    end procedure;
  begin
    if more then
      check_file;
      file_open(st, f, stimuli, read_mode);
    end if;
    loop
      wait until falling_edge(clk);
      if step = '1' then
        read_ahead;
        while ahead and at <= cycle loop
          inputs <= to_stdlogicvector(bits);
          ahead  := false;
          read_ahead;
        end loop;
        cycle := cycle + 1;
      end if;
    end loop;
  end process stimulus;
end architecture sim;

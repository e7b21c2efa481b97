-- The entries of a stack below its top: the top itself is a register of
-- the processor, so this part keeps DEPTH - 1 words and shows the one just
-- below the top, N, at q.
--
-- Each clock does at most one of:
--   push: d (the old top) goes under the top; q becomes d
--   pop:  N goes away; q becomes the entry under it
--   put:  N is replaced by d, the depth stays
-- q shows the result from the next clock on. The processor keeps the
-- depth and never pops an empty stack or pushes a full one while it runs.
--
-- With IN_RAM the entries are a RAM with one address: the address of N
-- after the operation, written with d on push and put and read in the same
-- clock. The read sees the word just written (write-through), so q is the
-- registered output of the RAM, which block RAM can do; the synthesis
-- tools add the bypass where the block RAM reads the old word. Without
-- IN_RAM the entries are flip-flops that shift by one entry on push and
-- pop, which costs no multiplexer on the read side.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.zarn_isa.all;

entity zarn_stack is
  generic (
    DEPTH  : positive := 32;    -- the top and DEPTH - 1 entries below it
    IN_RAM : boolean  := true);
  port (
    clk  : in  std_logic;
    push : in  std_logic;
    pop  : in  std_logic;
    put  : in  std_logic;
    d    : in  std_logic_vector(15 downto 0);
    q    : out std_logic_vector(15 downto 0));
end entity zarn_stack;

architecture rtl of zarn_stack is
begin
  ram : if IN_RAM generate
    constant AW : positive := address_bits(DEPTH);
    type ram_t is array (0 to 2**AW - 1) of word;
    signal mem  : ram_t := (others => (others => '0'));
    signal p    : unsigned(AW - 1 downto 0) := (others => '0');  -- of N
    signal addr : unsigned(AW - 1 downto 0);
  begin
    addr <= p + 1 when push = '1' else
            p - 1 when pop = '1' else
            p;

    access_ram : process (clk)
    begin
      if rising_edge(clk) then
        p <= addr;
        if push = '1' or put = '1' then
          mem(to_integer(addr)) <= d;
          q <= d;
        else
          q <= mem(to_integer(addr));
        end if;
      end if;
    end process access_ram;
  end generate ram;

  regs : if not IN_RAM generate
    type regs_t is array (0 to DEPTH - 2) of word;
    signal e : regs_t := (others => (others => '0'));  -- e(0) is N
  begin
    shift : process (clk)
    begin
      if rising_edge(clk) then
        if push = '1' then
          e <= d & e(0 to DEPTH - 3);
        elsif pop = '1' then
          e <= e(1 to DEPTH - 2) & e(DEPTH - 2);
        elsif put = '1' then
          e(0) <= d;
        end if;
      end if;
    end process shift;
    q <= e(0);
  end generate regs;
end architecture rtl;

-- The data memory of the processor: SIZE words, all zero at start, with
-- one port read and written on the clock, as block RAM is: the word at
-- addr comes out at q after the rising edge; with we the word d goes to
-- addr on the same edge and q keeps its word: the processor reads nothing
-- while it writes, and a RAM that need not say what a write reads takes no
-- logic cells to say it. The address has the
-- bits of SIZE - 1; the processor never writes an address from SIZE on,
-- and reads there show what a padded RAM holds.
--
-- With IN_RAM the words are a RAM that the synthesis tools put into block
-- RAM; without it they are flip-flops with a multiplexer, for a board
-- whose block RAMs all hold the ROM.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.zarn_isa.all;

entity zarn_memory is
  generic (
    SIZE   : positive := 256;
    IN_RAM : boolean  := true);
  port (
    clk  : in  std_logic;
    we   : in  std_logic;
    addr : in  unsigned(address_bits(SIZE) - 1 downto 0);
    d    : in  word;
    q    : out word);
end entity zarn_memory;

architecture rtl of zarn_memory is
  constant AW : positive := address_bits(SIZE);
begin
  ram : if IN_RAM generate
    type ram_t is array (0 to 2**AW - 1) of word;
    signal mem : ram_t := (others => (others => '0'));
  begin
    access_ram : process (clk)
    begin
      if rising_edge(clk) then
        if we = '1' then
          mem(to_integer(addr)) <= d;
        else
          q <= mem(to_integer(addr));
        end if;
      end if;
    end process access_ram;
  end generate ram;

  -- Each word is written at its own constant index: GHDL then writes plain
  -- registers, where an indexed write would make a memory that yosys puts
  -- into block RAM after all.
  regs : if not IN_RAM generate
    type regs_t is array (0 to SIZE - 1) of word;
    signal e : regs_t := (others => (others => '0'));
  begin
    access_regs : process (clk)
    begin
      if rising_edge(clk) then
        for i in 0 to SIZE - 1 loop
          if we = '1' and addr = to_unsigned(i, AW) then
            e(i) <= d;
          end if;
        end loop;
        if we = '1' then
          null;
        elsif to_integer(addr) < SIZE then
          q <= e(to_integer(addr));
        else
          q <= (others => '0');
        end if;
      end if;
    end process access_regs;
  end generate regs;
end architecture rtl;

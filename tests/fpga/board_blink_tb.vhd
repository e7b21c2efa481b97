-- The board design in GHDL with a stand-in for the iCE40's PLL (the clock
-- goes through, LOCK is high) and a blink of BLINK clocks: prints the LEDs
-- in decimal with the clock at which they change, for 400 clocks.
library ieee;
use ieee.std_logic_1164.all;

entity SB_PLL40_CORE is
  generic (
    DIVR         : std_logic_vector(3 downto 0);
    DIVF         : std_logic_vector(6 downto 0);
    DIVQ         : std_logic_vector(2 downto 0);
    FILTER_RANGE : std_logic_vector(2 downto 0));
  port (
    REFERENCECLK : in  std_logic;
    PLLOUTGLOBAL : out std_logic;
    LOCK         : out std_logic;
    RESETB       : in  std_logic;
    BYPASS       : in  std_logic);
end entity SB_PLL40_CORE;

architecture stand_in of SB_PLL40_CORE is
begin
  PLLOUTGLOBAL <= REFERENCECLK;
  LOCK         <= '1';
end architecture stand_in;

library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use std.textio.all;

entity board_blink_tb is
  generic (BLINK : positive := 20);
end entity board_blink_tb;

architecture sim of board_blink_tb is
  signal clk  : std_logic := '0';
  signal led  : std_logic_vector(4 downto 0);
  signal done : boolean := false;
begin
  board : entity work.zarn_board
    generic map (LEDS => 5, BLINK => BLINK)
    port map (clk_12 => clk, pins => "0000", led => led, rxd => '1',
              txd => open);

  clk <= not clk after 5 ns when not done;

  watch : process
    variable shown : integer := -1;
    variable l     : line;
  begin
    for clock in 0 to 399 loop
      wait until falling_edge(clk);
      if to_integer(unsigned(led)) /= shown then
        shown := to_integer(unsigned(led));
        write(l, clock);
        write(l, string'(" "));
        write(l, shown);
        writeline(output, l);
      end if;
    end loop;
    done <= true;
    wait;
  end process watch;
end architecture sim;

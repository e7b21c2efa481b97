-- The reference processor on an iCE40 board: the board's 12 MHz oscillator
-- through the PLL, a reset that waits for the PLL to lock, two-flop
-- synchronisers on the four inputs, the low bits of the output port on
-- the LEDs, and the serial port on the UART of the board's USB chip (its
-- second channel; the first loads the FPGA). After a fault all the LEDs
-- blink at 4 Hz; after a halt they keep the last output.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.zarn_isa.all;

entity zarn_board is
  generic (
    LEDS      : positive range 1 to 16 := 5;
    STACK_RAM : boolean := true;
    MEM_SIZE  : positive range 1 to 65536 := 256;
    MEM_RAM   : boolean := true;
    -- The PLL multiplies the 12 MHz by (DIVF + 1) / 2**DIVQ: 48 MHz.
    DIVF      : natural range 0 to 127 := 63;
    DIVQ      : natural range 1 to 6   := 4;
    -- Clocks of each half of a blink after a fault: 4 Hz at 48 MHz.
    BLINK     : positive := 6_000_000);
  port (
    clk_12 : in  std_logic;
    pins   : in  std_logic_vector(3 downto 0);  -- active high
    led    : out std_logic_vector(LEDS - 1 downto 0);
    -- The serial line from the USB chip (high while idle; the processor's
    -- serial port has its own synchronisers) and the one to it.
    rxd    : in  std_logic;
    txd    : out std_logic);
end entity zarn_board;

architecture rtl of zarn_board is
  component SB_PLL40_CORE is
    generic (
      DIVR          : std_logic_vector(3 downto 0);
      DIVF          : std_logic_vector(6 downto 0);
      DIVQ          : std_logic_vector(2 downto 0);
      FILTER_RANGE  : std_logic_vector(2 downto 0));
    port (
      REFERENCECLK : in  std_logic;
      PLLOUTGLOBAL : out std_logic;
      LOCK         : out std_logic;
      RESETB       : in  std_logic;
      BYPASS       : in  std_logic);
  end component;

  signal clk        : std_logic;
  signal lock       : std_logic;
  -- Held in reset until the PLL has locked and 15 clocks more.
  signal wait_count : unsigned(3 downto 0) := (others => '0');
  signal rst        : std_logic := '1';
  signal meta, sync : std_logic_vector(3 downto 0) := (others => '0');
  signal out_data   : word;
  signal fault      : std_logic;
  signal blink_count : natural range 0 to BLINK - 1 := 0;
  signal lit        : std_logic := '1';
begin
  pll : SB_PLL40_CORE
    generic map (
      DIVR          => "0000",
      DIVF          => std_logic_vector(to_unsigned(DIVF, 7)),
      DIVQ          => std_logic_vector(to_unsigned(DIVQ, 3)),
      FILTER_RANGE  => "001")
    port map (REFERENCECLK => clk_12, PLLOUTGLOBAL => clk, LOCK => lock,
              RESETB => '1', BYPASS => '0');

  reset : process (clk)
  begin
    if rising_edge(clk) then
      if lock = '0' then
        wait_count <= (others => '0');
        rst        <= '1';
      elsif wait_count /= 15 then
        wait_count <= wait_count + 1;
        rst        <= '1';
      else
        rst <= '0';
      end if;
    end if;
  end process reset;

  synchronise : process (clk)
  begin
    if rising_edge(clk) then
      meta <= pins;
      sync <= meta;
    end if;
  end process synchronise;

  cpu : entity work.zarn_cpu
    generic map (STACK_RAM => STACK_RAM, MEM_SIZE => MEM_SIZE,
                 MEM_RAM => MEM_RAM)
    port map (clk => clk, rst => rst, inputs => sync, out_data => out_data,
              out_valid => open, halted => open, fault => fault, step => open,
              rxd => rxd, txd => txd);

  blinker : process (clk)
  begin
    if rising_edge(clk) then
      if blink_count = BLINK - 1 then
        blink_count <= 0;
        lit         <= not lit;
      else
        blink_count <= blink_count + 1;
      end if;
    end if;
  end process blinker;

  led <= (others => lit) when fault = '1' else out_data(LEDS - 1 downto 0);
end architecture rtl;

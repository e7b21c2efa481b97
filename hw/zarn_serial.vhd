-- The serial port of the processor: 8 data bits, no parity, 1 stop bit,
-- BIT_CLOCKS clocks a bit (417 for 115200 baud at 48 MHz), the lowest bit
-- first; the line is high while idle.
--
-- Sending: with send in a clock where busy is low, the byte at tx_byte
-- goes out. Its start bit is on txd from the next clock on, each bit for
-- BIT_CLOCKS clocks, and busy is high from the next clock for the ten
-- bits of the frame: a byte sent in clock c lets the next go in clock
-- c + 10 * BIT_CLOCKS + 1.
--
-- Receiving: rxd passes two flip-flops (it comes from another clock). A
-- low level after them while idle starts a frame; each bit is read in the
-- middle of its time, BIT_CLOCKS / 2 clocks after its start, and after
-- the stop bit's reading the byte goes into a buffer of one byte: ready
-- goes high with it at rx_byte, and take in a clock where ready is high
-- empties it on that clock's edge. A byte that is read while the buffer is
-- still full is lost: the buffer keeps the first, as a UART's overrun
-- does; a byte taken in the clock in which the next one is read makes
-- room for it. The stop bit is not checked. A frame whose start bit
-- reaches the line in clock s is in the buffer from clock
-- s + 9 * BIT_CLOCKS + BIT_CLOCKS / 2 + 3 on.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.zarn_isa.all;

entity zarn_serial is
  generic (
    BIT_CLOCKS : positive range 4 to 65535 := 417);
  port (
    clk, rst : in  std_logic;
    send     : in  std_logic;
    tx_byte  : in  std_logic_vector(7 downto 0);
    busy     : out std_logic;
    take     : in  std_logic;
    ready    : out std_logic;
    rx_byte  : out std_logic_vector(7 downto 0);
    rxd      : in  std_logic;
    txd      : out std_logic);
end entity zarn_serial;

architecture rtl of zarn_serial is
  constant TW : positive := address_bits(BIT_CLOCKS);
  constant HALF : natural := BIT_CLOCKS / 2 - 1;

  -- The transmitter: the frame shifted out from bit 0, the clocks left of
  -- the current bit, the bits left. The frame and the receiver's
  -- flip-flops on the line hold the line inverted (_n), so that the idle
  -- line, high, is their power-up state of zeros, as an iCE40's
  -- flip-flops have it.
  signal tx_frame_n : std_logic_vector(9 downto 0) := (others => '0');
  signal tx_timer : unsigned(TW - 1 downto 0) := (others => '0');
  signal tx_left  : unsigned(3 downto 0) := (others => '0');
  -- The receiver: the line after two flip-flops, the clocks to the next
  -- reading, the readings left (0 while idle), the bits read, the buffer.
  signal rx_meta_n, rx_sync_n : std_logic := '0';
  signal rx_timer : unsigned(TW - 1 downto 0) := (others => '0');
  signal rx_left  : unsigned(3 downto 0) := (others => '0');
  signal rx_shift : std_logic_vector(7 downto 0) := (others => '0');
  signal rx_data  : std_logic_vector(7 downto 0) := (others => '0');
  signal rx_full  : std_logic := '0';
begin
  transmit : process (clk)
  begin
    if rising_edge(clk) then
      if rst = '1' then
        tx_frame_n <= (others => '0');
        tx_left    <= (others => '0');
      elsif tx_left = 0 then
        if send = '1' then
          tx_frame_n <= not ('1' & tx_byte & '0');
          tx_timer   <= to_unsigned(BIT_CLOCKS - 1, TW);
          tx_left    <= to_unsigned(10, 4);
        end if;
      elsif tx_timer = 0 then
        tx_frame_n <= '0' & tx_frame_n(9 downto 1);
        tx_timer   <= to_unsigned(BIT_CLOCKS - 1, TW);
        tx_left    <= tx_left - 1;
      else
        tx_timer <= tx_timer - 1;
      end if;
    end if;
  end process transmit;

  receive : process (clk)
  begin
    if rising_edge(clk) then
      rx_meta_n <= not rxd;
      rx_sync_n <= rx_meta_n;
      if rst = '1' then
        rx_left <= (others => '0');
        rx_full <= '0';
      else
        if take = '1' then
          rx_full <= '0';
        end if;
        if rx_left = 0 then
          if rx_sync_n = '1' then
            rx_timer <= to_unsigned(HALF, TW);
            rx_left  <= to_unsigned(10, 4);
          end if;
        elsif rx_timer = 0 then
          rx_timer <= to_unsigned(BIT_CLOCKS - 1, TW);
          rx_left  <= rx_left - 1;
          rx_shift <= (not rx_sync_n) & rx_shift(7 downto 1);
          if rx_left = 1 and (rx_full = '0' or take = '1') then
            rx_data <= rx_shift;
            rx_full <= '1';
          end if;
        else
          rx_timer <= rx_timer - 1;
        end if;
      end if;
    end if;
  end process receive;

  busy    <= '0' when tx_left = 0 else '1';
  txd     <= not tx_frame_n(0);
  ready   <= rx_full;
  rx_byte <= rx_data;
end architecture rtl;

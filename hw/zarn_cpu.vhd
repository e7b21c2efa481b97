-- zarn reference processor: a 16-bit stack machine that runs the constant
-- ROM of package zarn_rom.
--
-- The ROM is read at one clocked port, as block RAM is: the address of the
-- next cell goes in on a rising edge and its word comes out after it. An
-- instruction without an operand takes one clock. One with an operand
-- (JMP, CALL, JZ, drjne, LIT and the wait branches) takes two: the first
-- reads the instruction and asks for the next cell, the second reads the
-- operand as it comes out of the ROM and does the work.
--
-- T, the top of the data stack, and R, the top of the return stack, are
-- registers; the entries below them are kept by zarn_stack, in RAM or in
-- flip-flops (STACK_RAM). Each stack holds STACK_DEPTH words with its top.
--
-- The data memory (zarn_memory) holds MEM_SIZE words, zero at start: FETCH
-- and STORE take two clocks, the first gives the memory the address, the
-- second takes the word read or pops the second entry. The serial port
-- (zarn_serial) sends with EMIT and receives with KEY and KEYQ; EMIT while
-- the transmitter is busy and KEY while no byte is there run again in the
-- next clock, one clock a round, as a wait branch does in two.
--
-- The processor runs from cell 0 after reset and stops for good on HALT
-- (halted goes high) or on an error (fault goes high): a stack that
-- overflows or underflows, a word that is not an instruction, an address
-- outside the data memory, or a next cell outside the ROM. The error is found while the faulting instruction
-- runs and stops the processor one clock later, so that the checks stay
-- off the paths that enable the registers; the registers then hold what
-- the faulting instruction left. In simulation zarn_trace reports the
-- error, and more.
library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
use work.zarn_isa.all;
use work.zarn_rom.all;

entity zarn_cpu is
  generic (
    STACK_DEPTH : positive range 2 to 4096 := 32;  -- words in each stack
    STACK_RAM   : boolean  := true;   -- the stacks in RAM, else flip-flops
    MEM_SIZE    : positive range 1 to 65536 := 256;  -- data memory words
    MEM_RAM     : boolean  := true;   -- the data memory in RAM, else
                                      -- flip-flops
    BIT_CLOCKS  : positive range 4 to 65535 := 417;  -- a serial bit: 115200
                                                     -- baud at 48 MHz
    -- For simulation only: print a line for every instruction, and stop
    -- with a failure when MAX_CYCLES instructions have run (0: no limit).
    TRACE       : boolean  := false;
    MAX_CYCLES  : natural  := 0);
  port (
    clk       : in  std_logic;
    rst       : in  std_logic;                     -- synchronous, active high
    inputs    : in  std_logic_vector(3 downto 0);  -- for INP and the waits
    out_data  : out word;                          -- value of the last OUTP
    out_valid : out std_logic;                     -- the clock after OUTP
    halted    : out std_logic;                     -- from the clock after HALT
    fault     : out std_logic;                     -- from the clock after
    step      : out std_logic;                     -- first clock of each
                                                   -- instruction
    rxd       : in  std_logic := '1';              -- serial line in
    txd       : out std_logic);                    -- serial line out
end entity zarn_cpu;

architecture rtl of zarn_cpu is
  -- The bits that some word of the ROM sets.
  function bits_set(r : rom_array) return word is
    variable w : word := (others => '0');
  begin
    for i in r'range loop
      w := w or r(i);
    end loop;
    return w;
  end function;

  -- GHDL's synthesis turns a ROM whose words set no bit but bits 0 and 1
  -- (a program of JMP, CALL, RET and HALT to cells below 4, such as
  -- ": main ;") into a constant of zeros. Such a ROM gets a cell more, of
  -- a word that sets bit 2.
  constant NARROW   : boolean  := (bits_set(rom) and not X"0003") = X"0000";
  constant ROM_HIGH : natural  := rom'length - 1;
  constant AW       : positive := address_bits(rom'length + boolean'pos(NARROW));
  constant DW       : positive := address_bits(STACK_DEPTH + 1);
  constant MW       : positive := address_bits(MEM_SIZE);

  -- The ROM padded to a power of two with HALT, so that every address of
  -- AW bits reads a cell; the cells past the end are never executed. The
  -- cell after a narrow ROM holds X"0004".
  type rom_image_t is array (0 to 2**AW - 1) of word;
  function pad(r : rom_array) return rom_image_t is
    variable image : rom_image_t := (others => HALT);
  begin
    if NARROW then
      image(r'length) := X"0004";
    end if;
    for i in 0 to r'length - 1 loop
      image(i) := r(r'low + i);
    end loop;
    return image;
  end function;
  constant ROM_IMAGE : rom_image_t := pad(rom);

  -- Whether the word x is above limit, where limit < 2**bits: a high bit
  -- set, or the low bits above it. yosys makes a comparison of all 16 bits
  -- into a carry chain of 16 logic cells; this takes a few.
  function above(x : word; limit : natural; bits : positive) return std_logic is
    function to_sl(b : boolean) return std_logic is
    begin
      if b then
        return '1';
      end if;
      return '0';
    end function;
  begin
    if bits >= 16 then
      return to_sl(unsigned(x) > limit);
    end if;
    return to_sl(unsigned(x(15 downto bits)) /= 0 or
                 unsigned(x(bits - 1 downto 0)) > limit);
  end function;

  -- A word of the bit b, to gate a source of a register's next word.
  function fill(b : std_logic) return word is
  begin
    return (others => b);
  end function;

  -- The low seven bits tell every instruction apart.
  subtype code is std_logic_vector(6 downto 0);
  function low(w : word) return code is
  begin
    return w(6 downto 0);
  end function;

  signal run     : std_logic := '0';  -- executing; low before the first reset
  signal opnd    : std_logic := '0';  -- this clock reads an operand
  signal op      : word := HALT;      -- the instruction that wants it
  signal pc      : unsigned(AW - 1 downto 0) := (others => '0');
  signal rom_q   : word;              -- the cell at pc
  signal t, r    : word := (others => '0');
  signal n, rn   : word;              -- the entries under T and R
  signal dsp     : unsigned(DW - 1 downto 0) := (others => '0');  -- depths
  signal rsp     : unsigned(DW - 1 downto 0) := (others => '0');
  signal halted_q, fault_q : std_logic := '0';

  -- What the instruction of this clock does; the enables below are these
  -- and run.
  signal next_cell              : unsigned(15 downto 0);
  -- The next cell but for the clocks that stay at pc (a cell of the ROM):
  -- a wait of EMIT or KEY, the second clock of FETCH and STORE. The check
  -- for a cell outside the ROM reads it, so that the serial port's state
  -- comes in only at its end.
  signal next_base              : unsigned(15 downto 0);
  signal wait_now               : std_logic;
  -- Whether next_base is outside the ROM, from the source that it takes:
  -- the cell after pc (pc itself is a cell of the ROM while the processor
  -- runs), an operand, or R. Each is compared before the decoding picks
  -- one, which keeps a comparison off the end of the longest path.
  signal beyond, pc_last        : std_logic;
  signal q_beyond, r_beyond     : std_logic;
  signal rom_addr               : unsigned(AW - 1 downto 0);
  signal t_next, r_next         : word;
  -- Where T's next word comes from: N, the data memory, the operand, R,
  -- the arithmetic and logic (by the low four bits of the code), the
  -- ports. At most one is high; none when T keeps its word.
  signal t_n, t_mem, t_rom, t_r : std_logic;
  signal t_alu, t_io            : std_logic;
  -- Where R's next word comes from: the entry under it, T, R - 1, the
  -- return address; none when R keeps its word.
  signal r_rn, r_dec, r_pc, r_t : std_logic;
  signal t_we, r_we             : std_logic;
  signal d_push, d_pop, d_put   : std_logic;
  signal r_push, r_pop          : std_logic;
  signal opnd_next, outp_now    : std_logic;
  signal halt_now               : std_logic;
  -- The data memory and the serial port.
  signal mem_q                  : word;
  signal mem_check, mem_write   : std_logic;
  signal tx_busy, rx_ready      : std_logic;
  signal rx_byte                : std_logic_vector(7 downto 0);
  signal send_now, take_now     : std_logic;
  signal mem_we, send_en, take_en : std_logic;
  -- What it needs: the words on each stack, and a free place.
  signal d_need1, d_need2       : std_logic;
  signal r_need1                : std_logic;
  signal d_room                 : std_logic;  -- a push, when the wait ends
  -- The errors, found while the instruction runs.
  signal unknown, outside       : std_logic;
  signal mem_bad                : std_logic;
  signal d_under, d_over        : std_logic;
  signal r_under, r_over        : std_logic;
  signal error_now              : std_logic;

  signal d_push_en, d_pop_en, d_put_en, r_push_en, r_pop_en : std_logic;
  -- Of the current instruction; in simulation also the instruction itself.
  signal ir : word;
begin
  ir <= op when opnd = '1' else rom_q;

  decode : process (opnd, op, rom_q, pc, t, r, inputs, pc_last,
                    q_beyond, r_beyond, tx_busy, rx_ready)
    variable c, o  : code;
    variable pc1   : unsigned(15 downto 0);
  begin
    pc1       := resize(pc, 16) + 1;
    next_base <= pc1;
    beyond    <= pc_last;
    wait_now  <= '0';
    t_we      <= '0';
    t_n       <= '0';
    t_mem     <= '0';
    t_rom     <= '0';
    t_r       <= '0';
    t_alu     <= '0';
    t_io      <= '0';
    r_rn      <= '0';
    r_dec     <= '0';
    r_pc      <= '0';
    r_t       <= '0';
    r_we      <= '0';
    d_push    <= '0';
    d_pop     <= '0';
    d_put     <= '0';
    r_push    <= '0';
    r_pop     <= '0';
    opnd_next <= '0';
    outp_now  <= '0';
    halt_now  <= '0';
    d_need1   <= '0';
    d_need2   <= '0';
    r_need1   <= '0';
    d_room    <= '0';
    mem_check <= '0';
    mem_write <= '0';
    send_now  <= '0';
    take_now  <= '0';
    c := low(rom_q);
    o := low(op);
    if opnd = '1' then
      -- rom_q is the operand.
      if o = low(JMP) then
        next_base <= unsigned(rom_q);
        beyond    <= q_beyond;
      elsif o = low(CALL) then
        next_base <= unsigned(rom_q);
        beyond    <= q_beyond;
        r_pc      <= '1';
        r_we      <= '1';
        r_push    <= '1';
      elsif o = low(JZ) then
        d_need1 <= '1';
        t_n     <= '1';
        t_we    <= '1';
        d_pop   <= '1';
        if t = X"0000" then
          next_base <= unsigned(rom_q);
        beyond    <= q_beyond;
        end if;
      elsif o = low(drjne) then
        r_need1 <= '1';
        r_we    <= '1';
        if r = X"0001" then
          r_rn   <= '1';
          r_pop  <= '1';
        else
          r_dec     <= '1';
          next_base <= unsigned(rom_q);
        beyond    <= q_beyond;
        end if;
      elsif o = low(LIT) then
        t_rom  <= '1';
        t_we   <= '1';
        d_push <= '1';
      elsif o(6 downto 4) = "110" then
        -- the second clock of FETCH or STORE: rom_q is the next
        -- instruction, which the ROM reads again
        wait_now  <= '1';
        t_we      <= '1';
        if o = low(FETCH) then
          t_mem  <= '1';
        else
          t_n    <= '1';
          d_pop  <= '1';
        end if;
      elsif (inputs(to_integer(unsigned(o(2 downto 1)))) xor o(0)) = '1' then
        -- a wait branch: taken while its input bit is at its level
        next_base <= unsigned(rom_q);
        beyond    <= q_beyond;
      end if;
    elsif rom_q = HALT then           -- the whole word: 0x2000 is none
      halt_now  <= '1';
      next_base <= resize(pc, 16);
      beyond    <= '0';
    elsif c = low(RET) then
      r_need1   <= '1';
      next_base <= unsigned(r);
      beyond    <= r_beyond;
      r_rn      <= '1';
      r_we      <= '1';
      r_pop     <= '1';
    elsif c(6 downto 4) = "000" or c(6 downto 4) = "001" then
      opnd_next <= '1';                 -- JMP CALL JZ drjne LIT, the waits
    elsif c(6 downto 4) = "110" then  -- data memory, at address T
      opnd_next <= '1';
      mem_check <= '1';
      if c = low(FETCH) then
        d_need1 <= '1';
      elsif c = low(STORE) then
        d_need2   <= '1';
        mem_write <= '1';
        t_n       <= '1';
        t_we      <= '1';
        d_pop     <= '1';
      end if;
    elsif c(6 downto 4) = "010" then  -- data stack
      if c = low(DUP) then
        d_need1 <= '1';
        d_push  <= '1';
      elsif c = low(DROP) then
        d_need1 <= '1';
        t_n     <= '1';
        t_we    <= '1';
        d_pop   <= '1';
      elsif c = low(SWAP) then
        d_need2 <= '1';
        t_n     <= '1';
        t_we    <= '1';
        d_put   <= '1';
      elsif c = low(OVER) then
        d_need2 <= '1';
        t_n     <= '1';
        t_we    <= '1';
        d_push  <= '1';
      end if;
    elsif c(6 downto 4) = "011" then  -- arithmetic and logic
      if unsigned(c(3 downto 0)) <= 4 or unsigned(c(3 downto 0)) >= 9 then
        d_need2 <= '1';
        d_pop   <= '1';
      else
        d_need1 <= '1';
      end if;
      t_alu  <= '1';
      t_we   <= '1';
    elsif c(6 downto 4) = "100" then  -- return stack
      if c = low(TOR) then
        d_need1 <= '1';
        t_n     <= '1';
        t_we    <= '1';
        d_pop   <= '1';
        r_t     <= '1';
        r_we    <= '1';
        r_push  <= '1';
      elsif c = low(FROMR) then
        r_need1 <= '1';
        t_r     <= '1';
        t_we    <= '1';
        d_push  <= '1';
        r_rn    <= '1';
        r_we    <= '1';
        r_pop   <= '1';
      elsif c = low(RFETCH) then
        r_need1 <= '1';
        t_r     <= '1';
        t_we    <= '1';
        d_push  <= '1';
      end if;
    elsif c(6 downto 4) = "101" then  -- ports
      if c = low(OUTP) then
        d_need1  <= '1';
        outp_now <= '1';
        t_n      <= '1';
        t_we     <= '1';
        d_pop    <= '1';
      elsif c = low(INP) then
        t_io   <= '1';
        t_we   <= '1';
        d_push <= '1';
      elsif c = low(EMIT) then
        d_need1 <= '1';
        if tx_busy = '1' then
          wait_now <= '1';
        else
          send_now <= '1';
          t_n      <= '1';
          t_we     <= '1';
          d_pop    <= '1';
        end if;
      elsif c = low(KEY) then
        d_room <= '1';
        if rx_ready = '0' then
          wait_now <= '1';
        else
          take_now <= '1';
          t_io     <= '1';
          t_we     <= '1';
          d_push   <= '1';
        end if;
      elsif c = low(KEYQ) then
        t_io   <= '1';
        t_we   <= '1';
        d_push <= '1';
      end if;
    end if;
  end process decode;

  -- T's next word, an OR of its sources each gated by its select: a few
  -- logic cells a bit, where a chain of multiplexers in the order of the
  -- decoding takes one for each source.
  next_t : process (rom_q, t, n, r, mem_q, inputs, rx_byte, rx_ready,
                    t_n, t_mem, t_rom, t_r, t_alu, t_io)
    variable f     : std_logic_vector(3 downto 0);  -- the ALU's function
    variable sum   : word;
    variable diff  : unsigned(16 downto 0);
    variable flag  : std_logic;
    variable logic : word;
    variable io    : word;
    variable alu   : word;
  begin
    f    := rom_q(3 downto 0);
    sum  := std_logic_vector(unsigned(n) + unsigned(t));
    diff := resize(unsigned(n), 17) - resize(unsigned(t), 17);
    -- The comparisons give all ones or all zeros: one flag for the four.
    if f = low(EQ)(3 downto 0) then
      flag := diff(15 downto 0) ?= X"0000";
    elsif f = low(LT)(3 downto 0) then
      -- the borrow, unless the signs differ: then the sign of N
      flag := diff(16) xor n(15) xor t(15);
    elsif f = low(ULT)(3 downto 0) then
      flag := diff(16);
    else                                -- ZEQ, and the codes after ULT
      flag := t ?= X"0000";
    end if;
    -- AND, OR, XOR and INV, told apart by bits 2 and 0 of the code.
    if f(2) = '0' and f(0) = '0' then
      logic := n and t;
    elsif f(2) = '0' then
      logic := n or t;
    elsif f(0) = '0' then
      logic := n xor t;
    else
      logic := not t;
    end if;
    -- INP, KEY and KEYQ, told apart by bits 2 and 1.
    if f(2) = '1' then
      io := fill(rx_ready);
    elsif f(1) = '1' then
      io := X"00" & rx_byte;
    else
      io := X"000" & inputs;
    end if;
    -- The ALU's result: each of its parts picked by the function.
    alu := (sum and fill(f ?= low(PLUS)(3 downto 0))) or
           (std_logic_vector(diff(15 downto 0)) and
            fill(f ?= low(MINUS)(3 downto 0))) or
           (logic and fill(not f(3) and (f(2) xor f(1)))) or  -- 2 to 5
           ((t(14 downto 0) & '0') and fill(f ?= low(SHL)(3 downto 0))) or
           ((t(15) & t(15 downto 1)) and fill(f ?= low(SHR)(3 downto 0))) or
           fill(flag and f(3));
    t_next <= (n and fill(t_n)) or (mem_q and fill(t_mem)) or
              (rom_q and fill(t_rom)) or (r and fill(t_r)) or
              (alu and fill(t_alu)) or (io and fill(t_io));
  end process next_t;

  -- R's next word, gated as T's.
  r_next <= (rn and fill(r_rn)) or (t and fill(r_t)) or
            (std_logic_vector(unsigned(r) - 1) and fill(r_dec)) or
            (std_logic_vector(resize(pc, 16) + 1) and fill(r_pc));

  -- The errors feed only the fault flag, run, out_valid and the transmitter's
  -- start.
  unknown <= '1' when opnd = '0' and not is_instruction(rom_q) else '0';
  next_cell <= resize(pc, 16) when wait_now = '1' else next_base;
  pc_last  <= '1' when pc >= ROM_HIGH else '0';
  q_beyond <= above(rom_q, ROM_HIGH, AW);
  r_beyond <= above(r, ROM_HIGH, AW);
  outside  <= beyond and not wait_now;
  d_under <= '1' when (d_need1 = '1' and dsp = 0) or
                      (d_need2 = '1' and dsp < 2) else '0';
  d_over  <= d_push or d_room when dsp = STACK_DEPTH else '0';
  r_under <= r_need1 when rsp = 0 else '0';
  r_over  <= r_push when rsp = STACK_DEPTH else '0';
  mem_bad <= mem_check and above(t, MEM_SIZE - 1, MW);
  error_now <= unknown or outside or d_under or d_over or r_under or r_over or
               mem_bad;

  rom_addr <= (others => '0') when rst = '1' else next_cell(AW - 1 downto 0);

  read_rom : process (clk)
  begin
    if rising_edge(clk) then
      rom_q <= ROM_IMAGE(to_integer(rom_addr));
    end if;
  end process read_rom;

  control : process (clk)
  begin
    if rising_edge(clk) then
      if rst = '1' then
        run      <= '1';
        opnd     <= '0';
        pc       <= (others => '0');
        halted_q <= '0';
        fault_q  <= '0';
      elsif run = '1' then
        opnd <= opnd_next;
        if opnd = '0' then
          op <= rom_q;
        end if;
        pc <= next_cell(AW - 1 downto 0);
        if halt_now = '1' then
          halted_q <= '1';
          run      <= '0';
        end if;
        if error_now = '1' then
          fault_q <= '1';
          run     <= '0';
        end if;
      end if;
    end if;
  end process control;

  tops : process (clk)
  begin
    if rising_edge(clk) then
      if rst = '1' then
        t <= (others => '0');
        r <= (others => '0');
      elsif run = '1' then
        if t_we = '1' then
          t <= t_next;
        end if;
        if r_we = '1' then
          r <= r_next;
        end if;
      end if;
    end if;
  end process tops;

  depths : process (clk)
  begin
    if rising_edge(clk) then
      if rst = '1' then
        dsp <= (others => '0');
        rsp <= (others => '0');
      elsif run = '1' then
        if d_push = '1' then
          dsp <= dsp + 1;
        elsif d_pop = '1' then
          dsp <= dsp - 1;
        end if;
        if r_push = '1' then
          rsp <= rsp + 1;
        elsif r_pop = '1' then
          rsp <= rsp - 1;
        end if;
      end if;
    end if;
  end process depths;

  output_port : process (clk)
  begin
    if rising_edge(clk) then
      out_valid <= '0';
      if rst = '1' then
        out_data <= (others => '0');
      elsif run = '1' and outp_now = '1' then
        out_data <= t;
        -- none when OUTP faults, or a word that is none but shares its
        -- low bits
        if error_now = '0' then
          out_valid <= '1';
        end if;
      end if;
    end if;
  end process output_port;

  d_push_en <= d_push and run;
  d_pop_en  <= d_pop and run;
  d_put_en  <= d_put and run;
  r_push_en <= r_push and run;
  r_pop_en  <= r_pop and run;
  mem_we    <= mem_write and run and not mem_bad;
  -- a faulting EMIT sends nothing: the byte it would hand over is stale
  send_en   <= send_now and run and not error_now;
  take_en   <= take_now and run;

  data_memory : entity work.zarn_memory
    generic map (SIZE => MEM_SIZE, IN_RAM => MEM_RAM)
    port map (clk => clk, we => mem_we, addr => unsigned(t(MW - 1 downto 0)),
              d => n, q => mem_q);

  serial : entity work.zarn_serial
    generic map (BIT_CLOCKS => BIT_CLOCKS)
    port map (clk => clk, rst => rst, send => send_en, tx_byte => t(7 downto 0),
              busy => tx_busy, take => take_en, ready => rx_ready,
              rx_byte => rx_byte, rxd => rxd, txd => txd);

  data_stack : entity work.zarn_stack
    generic map (DEPTH => STACK_DEPTH, IN_RAM => STACK_RAM)
    port map (clk => clk, push => d_push_en, pop => d_pop_en,
              put => d_put_en, d => t, q => n);

  return_stack : entity work.zarn_stack
    generic map (DEPTH => STACK_DEPTH, IN_RAM => STACK_RAM)
    port map (clk => clk, push => r_push_en, pop => r_pop_en, put => '0',
              d => r, q => rn);

  halted <= halted_q;
  fault  <= fault_q;
  step   <= run and not opnd;

  -- pragma translate_off
  report_run : entity work.zarn_trace
    generic map (TRACE => TRACE, MAX_CYCLES => MAX_CYCLES)
    port map (clk => clk, rst => rst, run => run, opnd => opnd, op => op,
              pc => pc, rom_q => rom_q, t => t, n => n, r => r, dsp => dsp,
              rsp => rsp, next_cell => next_cell, opnd_next => opnd_next,
              halt_now => halt_now, error_now => error_now,
              unknown => unknown, d_under => d_under, d_over => d_over,
              r_under => r_under, r_over => r_over, mem_bad => mem_bad);
  -- pragma translate_on
end architecture rtl;

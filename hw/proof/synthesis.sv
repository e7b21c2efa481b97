// Synthesis changes nothing: the processor as GHDL writes it in Verilog
// (gold) and the netlist that yosys maps onto iCE40 cells from it (gate,
// with yosys's models of the cells), both with the ROM's word a free input.
// They start in any one state, the same in both, and with the same inputs
// and reset they must show the same outputs and reach the same state again
// in the next clock. That is an induction over time from the power-up
// state, in which both hold the same values (the zeros of GHDL's initial
// values and of the iCE40's flip-flops and RAMs; the output port, which has
// no initial value in the VHDL, may power up as the netlist's does), so
// the two are the same for all time.
//
// The same state: every register of the processor has its name in the
// netlist, and holds the same value in both. Without RAM the stacks and a
// data memory of 4 words are flip-flops. With RAM (the board's
// configuration: the stacks and the data memory in block RAM) each word
// of a RAM of GHDL's Verilog is the word at the same address of its
// SB_RAM40_4K, with its bits in the order that yosys's mapping puts them
// there; the words of an SB_RAM40_4K past the RAM's size are free: the
// address never reaches them. The stacks' RAMs read the word being
// written: the block RAM reads the old one, and the netlist sets the
// new one beside it, through flip-flops and LUTs that hold N and the entry
// under R in no register of their own. Those two words are all that a
// clock leaves in the read registers of a stack: the induction then
// assumes the same state in two clocks in a row, so that N and the entry
// under R are the same in both, and proves it for the third (2-induction);
// from power-up the first two clocks are proven, in which the processor,
// not yet reset, reads neither. The serial port's registers are tied by
// name too.
module zarn_synthesis #(
  parameter DEPTH = 32,
  parameter ROM_HIGH = 299,
  parameter MEM_SIZE = 4
) (
  input        clk,
  input        rst,
  input [15:0] rom_q,
  input [3:0]  inputs,
  input        rxd
);
  localparam AW = ROM_HIGH < 1 ? 1 : $clog2(ROM_HIGH + 1);
  localparam DW = $clog2(DEPTH + 1);
`ifdef RAM
  // The words of each stack's RAM and of the data memory's: a power of two.
  localparam SA = DEPTH < 3 ? 1 : $clog2(DEPTH);
  localparam SW = 1 << SA, MW = 1 << (MEM_SIZE < 3 ? 1 : $clog2(MEM_SIZE));
  localparam DS = 16 * SW, RS = 16 * SW, MS = 16 * MW;
`else
  localparam DS = 16 * (DEPTH - 1), RS = 16 * (DEPTH - 1), MS = 16 * MEM_SIZE;
`endif

  // The outputs, then the registers, of each.
  wire [15:0] g_out_data, n_out_data, g_t, n_t, g_r, n_r, g_op, n_op;
  wire g_out_valid, n_out_valid, g_halted, n_halted, g_fault, n_fault;
  wire g_step, n_step, g_run, n_run, g_opnd, n_opnd;
  wire [AW-1:0] g_pc, n_pc;
  wire [DW-1:0] g_dsp, n_dsp, g_rsp, n_rsp;
  wire g_txd, n_txd;
  // The stacks' entries and the data memory's words (in RAM, word i of
  // each RAM in bits 16i + 15..16i), and the word the data memory read.
  wire [DS-1:0] g_data, n_data;
  wire [RS-1:0] g_ret, n_ret;
  wire [MS-1:0] g_mem, n_mem;
  wire [15:0] g_mem_q, n_mem_q;
`ifdef RAM
  // The addresses of N and of the entry under R in the stacks' RAMs.
  wire [SA-1:0] g_data_p, n_data_p, g_ret_p, n_ret_p;
`endif
  // The serial port.
  wire [9:0] g_tx_frame_n, n_tx_frame_n;
  wire [8:0] g_tx_timer, n_tx_timer, g_rx_timer, n_rx_timer;
  wire [3:0] g_tx_left, n_tx_left, g_rx_left, n_rx_left;
  wire [7:0] g_rx_shift, n_rx_shift, g_rx_data, n_rx_data;
  wire g_rx_meta_n, n_rx_meta_n, g_rx_sync_n, n_rx_sync_n, g_rx_full, n_rx_full;
`ifdef RAM
`define ZARN_STORES(p) \
    .data_m(p``_data), .ret_m(p``_ret), .mem_m(p``_mem), \
    .data_p(p``_data_p), .ret_p(p``_ret_p),
`else
`define ZARN_STORES(p) .data_e(p``_data), .ret_e(p``_ret), .mem_e(p``_mem),
`endif
`define ZARN_PORTS(p) \
    .clk(clk), .rst(rst), .inputs(inputs), .rom_q(rom_q), \
    .out_data(p``_out_data), .out_valid(p``_out_valid), .halted(p``_halted), \
    .fault(p``_fault), .step(p``_step), .run(p``_run), .opnd(p``_opnd), .op(p``_op), \
    .pc(p``_pc), .t(p``_t), .r(p``_r), .dsp(p``_dsp), .rsp(p``_rsp), \
    `ZARN_STORES(p) .rxd(rxd), .txd(p``_txd), .mem_q(p``_mem_q), \
    .tx_frame_n(p``_tx_frame_n), .tx_timer(p``_tx_timer), .tx_left(p``_tx_left), \
    .rx_meta_n(p``_rx_meta_n), .rx_sync_n(p``_rx_sync_n), .rx_timer(p``_rx_timer), \
    .rx_left(p``_rx_left), .rx_shift(p``_rx_shift), .rx_data(p``_rx_data), \
    .rx_full(p``_rx_full)
  zarn_core g (`ZARN_PORTS(g));
  zarn_gate n (`ZARN_PORTS(n));

  // The clocks of the induction: the state is assumed in the first LAST.
`ifdef RAM
  localparam LAST = 2;
`else
  localparam LAST = 1;
`endif
  reg [1:0] k = 0;
  always @(posedge clk) if (k != LAST) k <= k + 1'b1;

  // What GHDL's Verilog (want) and the netlist (got) hold.
  wire [15:0] want_t = g_t, got_t = n_t, want_r = g_r, got_r = n_r;
  // Of the instruction waiting for its operand only the low seven bits are
  // read, which tell the instructions apart; the netlist keeps no others.
  wire [6:0] want_op = g_op[6:0], got_op = n_op[6:0];
  wire [15:0] want_pc = g_pc, got_pc = n_pc;
  wire [15:0] want_dsp = g_dsp, got_dsp = n_dsp, want_rsp = g_rsp, got_rsp = n_rsp;
  wire [15:0] want_out_data = g_out_data, got_out_data = n_out_data;
  wire [6:0] want_lines = {g_out_valid, g_halted, g_fault, g_step, g_run, g_opnd, g_txd};
  wire [6:0] got_lines = {n_out_valid, n_halted, n_fault, n_step, n_run, n_opnd, n_txd};
  wire [15:0] want_mem_q = g_mem_q, got_mem_q = n_mem_q;
  wire [54:0] want_serial = {g_tx_frame_n, g_tx_timer, g_tx_left, g_rx_meta_n, g_rx_sync_n,
                             g_rx_timer, g_rx_left, g_rx_shift, g_rx_data, g_rx_full};
  wire [54:0] got_serial = {n_tx_frame_n, n_tx_timer, n_tx_left, n_rx_meta_n, n_rx_sync_n,
                            n_rx_timer, n_rx_left, n_rx_shift, n_rx_data, n_rx_full};
  wire [DS-1:0] want_data, got_data = n_data;
  wire [RS-1:0] want_ret, got_ret = n_ret;
  wire [MS-1:0] want_mem, got_mem = n_mem;
`ifdef RAM
  // yosys maps a RAM 16 bits wide onto an SB_RAM40_4K with bit i of each
  // word at the cell's bit i with its four bits of index reversed; the
  // words of GHDL's RAMs are compared in that order.
  function [15:0] cells(input [15:0] w);
    cells = {w[15], w[7], w[11], w[3], w[13], w[5], w[9], w[1],
             w[14], w[6], w[10], w[2], w[12], w[4], w[8], w[0]};
  endfunction
  genvar i;
  for (i = 0; i < SW; i = i + 1) begin : stack_words
    assign want_data[16*i +: 16] = cells(g_data[16*i +: 16]);
    assign want_ret[16*i +: 16] = cells(g_ret[16*i +: 16]);
  end
  for (i = 0; i < MW; i = i + 1) begin : memory_words
    assign want_mem[16*i +: 16] = cells(g_mem[16*i +: 16]);
  end
  wire [2*SA-1:0] want_p = {g_data_p, g_ret_p}, got_p = {n_data_p, n_ret_p};
  wire ok_p = got_p == want_p;
`else
  assign want_data = g_data, want_ret = g_ret, want_mem = g_mem;
  wire ok_p = 1;
`endif

  wire ok_t = got_t == want_t, ok_r = got_r == want_r, ok_op = got_op == want_op;
  wire ok_pc = got_pc == want_pc, ok_dsp = got_dsp == want_dsp, ok_rsp = got_rsp == want_rsp;
  wire ok_out_data = got_out_data == want_out_data, ok_lines = got_lines == want_lines;
  wire ok_data = got_data == want_data, ok_ret = got_ret == want_ret;
  wire ok_mem = got_mem == want_mem, ok_mem_q = got_mem_q == want_mem_q;
  wire ok_serial = got_serial == want_serial;
  wire same = ok_t && ok_r && ok_op && ok_pc && ok_dsp && ok_rsp && ok_out_data &&
              ok_lines && ok_data && ok_ret && ok_mem && ok_mem_q && ok_serial && ok_p;

  always @* begin
`ifdef POWER_UP
    // The power-up state, with the initial values of both, and the clocks
    // after it that the induction assumes. The output port and the word
    // that the data memory read have none in the VHDL: they power up as
    // the netlist's do.
    if (!k) assume(ok_out_data && ok_mem_q && g_out_valid == n_out_valid);
    if (k != LAST) assert(same);
`else
    if (k != LAST) assume(same);
    else assert(same);
`endif
  end
endmodule

// Synthesis changes nothing: the processor as GHDL writes it in Verilog
// (gold) and the netlist that yosys maps onto iCE40 cells from it (gate,
// with yosys's models of the cells), both with the ROM's word a free input.
// They start in any one state, the same in both (every register of the
// processor has its name in the netlist), and with the same inputs and
// reset they must show the same outputs and reach the same state again in
// the next clock. That is an induction over time from the power-up state,
// in which both hold the same values (the zeros of GHDL's initial values
// and of the iCE40's flip-flops; the output port, which has no initial
// value in the VHDL, may power up as the netlist's does), so the two are
// the same for all time. With the stacks and the data memory (4 words) in
// flip-flops: in block RAM there is no register of the netlist for each
// entry. The serial port's registers are tied by name too.
module zarn_synthesis #(
  parameter DEPTH = 32,
  parameter ROM_HIGH = 299
) (
  input        clk,
  input        rst,
  input [15:0] rom_q,
  input [3:0]  inputs,
  input        rxd
);
  localparam AW = ROM_HIGH < 1 ? 1 : $clog2(ROM_HIGH + 1);
  localparam DW = $clog2(DEPTH + 1);

  // The outputs, then the registers, of each.
  wire [15:0] g_out_data, n_out_data, g_t, n_t, g_r, n_r, g_op, n_op;
  wire g_out_valid, n_out_valid, g_halted, n_halted, g_fault, n_fault;
  wire g_step, n_step, g_run, n_run, g_opnd, n_opnd;
  wire [AW-1:0] g_pc, n_pc;
  wire [DW-1:0] g_dsp, n_dsp, g_rsp, n_rsp;
  wire [16*(DEPTH-1)-1:0] g_data_e, n_data_e, g_ret_e, n_ret_e;
  wire g_txd, n_txd;
  // The data memory of 4 words and the word it read; the serial port.
  wire [63:0] g_mem_e, n_mem_e;
  wire [15:0] g_mem_q, n_mem_q;
  wire [9:0] g_tx_frame_n, n_tx_frame_n;
  wire [8:0] g_tx_timer, n_tx_timer, g_rx_timer, n_rx_timer;
  wire [3:0] g_tx_left, n_tx_left, g_rx_left, n_rx_left;
  wire [7:0] g_rx_shift, n_rx_shift, g_rx_data, n_rx_data;
  wire g_rx_meta_n, n_rx_meta_n, g_rx_sync_n, n_rx_sync_n, g_rx_full, n_rx_full;
  zarn_core g (
    .clk(clk), .rst(rst), .inputs(inputs), .rom_q(rom_q),
    .out_data(g_out_data), .out_valid(g_out_valid), .halted(g_halted),
    .fault(g_fault), .step(g_step), .run(g_run), .opnd(g_opnd), .op(g_op),
    .pc(g_pc), .t(g_t), .r(g_r), .dsp(g_dsp), .rsp(g_rsp),
    .data_e(g_data_e), .ret_e(g_ret_e), .rxd(rxd), .txd(g_txd),
    .mem_e(g_mem_e), .mem_q(g_mem_q), .tx_frame_n(g_tx_frame_n),
    .tx_timer(g_tx_timer), .tx_left(g_tx_left),
    .rx_meta_n(g_rx_meta_n), .rx_sync_n(g_rx_sync_n), .rx_timer(g_rx_timer),
    .rx_left(g_rx_left), .rx_shift(g_rx_shift), .rx_data(g_rx_data),
    .rx_full(g_rx_full));
  zarn_gate n (
    .clk(clk), .rst(rst), .inputs(inputs), .rom_q(rom_q),
    .out_data(n_out_data), .out_valid(n_out_valid), .halted(n_halted),
    .fault(n_fault), .step(n_step), .run(n_run), .opnd(n_opnd), .op(n_op),
    .pc(n_pc), .t(n_t), .r(n_r), .dsp(n_dsp), .rsp(n_rsp),
    .data_e(n_data_e), .ret_e(n_ret_e), .rxd(rxd), .txd(n_txd),
    .mem_e(n_mem_e), .mem_q(n_mem_q), .tx_frame_n(n_tx_frame_n),
    .tx_timer(n_tx_timer), .tx_left(n_tx_left),
    .rx_meta_n(n_rx_meta_n), .rx_sync_n(n_rx_sync_n), .rx_timer(n_rx_timer),
    .rx_left(n_rx_left), .rx_shift(n_rx_shift), .rx_data(n_rx_data),
    .rx_full(n_rx_full));

  reg [0:0] k = 0;
  always @(posedge clk) k <= 1'b1;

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
  wire [16*(DEPTH-1)-1:0] want_data = g_data_e, got_data = n_data_e;
  wire [16*(DEPTH-1)-1:0] want_ret = g_ret_e, got_ret = n_ret_e;
  wire [63:0] want_mem = g_mem_e, got_mem = n_mem_e;
  wire [15:0] want_mem_q = g_mem_q, got_mem_q = n_mem_q;
  wire [54:0] want_serial = {g_tx_frame_n, g_tx_timer, g_tx_left, g_rx_meta_n, g_rx_sync_n,
                             g_rx_timer, g_rx_left, g_rx_shift, g_rx_data, g_rx_full};
  wire [54:0] got_serial = {n_tx_frame_n, n_tx_timer, n_tx_left, n_rx_meta_n, n_rx_sync_n,
                            n_rx_timer, n_rx_left, n_rx_shift, n_rx_data, n_rx_full};

  wire ok_t = got_t == want_t, ok_r = got_r == want_r, ok_op = got_op == want_op;
  wire ok_pc = got_pc == want_pc, ok_dsp = got_dsp == want_dsp, ok_rsp = got_rsp == want_rsp;
  wire ok_out_data = got_out_data == want_out_data, ok_lines = got_lines == want_lines;
  wire ok_data = got_data == want_data, ok_ret = got_ret == want_ret;
  wire ok_mem = got_mem == want_mem, ok_mem_q = got_mem_q == want_mem_q;
  wire ok_serial = got_serial == want_serial;
  wire same = ok_t && ok_r && ok_op && ok_pc && ok_dsp && ok_rsp && ok_out_data &&
              ok_lines && ok_data && ok_ret && ok_mem && ok_mem_q && ok_serial;

  always @* begin
`ifdef POWER_UP
    // The power-up state, with the initial values of both. The output
    // port and the word the data memory read have none in the VHDL: they
    // power up as the netlist's do.
    if (!k) begin
      assume(ok_out_data && ok_mem_q && g_out_valid == n_out_valid);
      assert(same);
    end
`else
    if (!k) assume(same);
    else assert(same);
`endif
  end
endmodule

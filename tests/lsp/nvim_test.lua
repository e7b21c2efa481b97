-- Neovim's own client on zarn-lsp, headless: open a .zsf file, receive its
-- diagnostics, jump to a definition, hover. Run by tests/suites/25-neovim.sh
-- with ZARN_LSP (the server) and ZARN_LSP_DIR (a folder with ZARN.HED and
-- lights.zsf).
local server = os.getenv('ZARN_LSP')
local dir = os.getenv('ZARN_LSP_DIR')

local function fail(text)
  io.stderr:write('FAIL: ' .. text .. '\n')
  vim.cmd('cquit 1')
end

local function check(ok, text)
  if not ok then fail(text) end
end

vim.cmd('filetype on')
vim.cmd('edit ' .. dir .. '/lights.zsf')
local buf = vim.api.nvim_get_current_buf()
check(vim.bo[buf].filetype == 'zsf', 'the file type is ' .. vim.bo[buf].filetype .. ', not zsf')

local id = vim.lsp.start_client({ name = 'zarn-lsp', cmd = { server }, root_dir = dir })
check(id ~= nil, 'the client did not start')
vim.lsp.buf_attach_client(buf, id)

-- Line 4 holds the unknown word 'ligth'.
check(vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20),
      'no diagnostics in 10 s')
local d = vim.diagnostic.get(buf)
check(#d == 1, #d .. ' diagnostics, not 1')
check(d[1].lnum == 3 and d[1].col == 9 and d[1].end_col == 14,
      string.format('the diagnostic stands at %d:%d-%d', d[1].lnum, d[1].col, d[1].end_col))
check(d[1].message == "unknown word 'ligth'; nothing compiled for it",
      'the diagnostic says: ' .. d[1].message)
check(d[1].severity == vim.diagnostic.severity.ERROR, 'the diagnostic is no error')

-- Jump from the use of light on line 3 to its definition on line 2.
vim.api.nvim_win_set_cursor(0, { 3, 12 })
vim.lsp.buf.definition()
check(vim.wait(5000, function() return vim.api.nvim_win_get_cursor(0)[1] == 2 end, 20),
      'the jump to the definition did not come')
local at = vim.api.nvim_win_get_cursor(0)
check(at[2] == 2, 'the jump went to column ' .. at[2])

-- Hover over the primitive OUT.
local params = vim.lsp.util.make_position_params()
params.position = { line = 1, character = 19 }
local replies = vim.lsp.buf_request_sync(buf, 'textDocument/hover', params, 5000)
local value = replies and replies[id] and replies[id].result and replies[id].result.contents.value
check(value == '`OUT`: header primitive, compiles the cell `OUTP` (ZARN.HED line 6)',
      'the hover says: ' .. tostring(value))

-- The fix in the buffer: the diagnostic goes.
vim.api.nvim_buf_set_lines(buf, 3, 4, false, { ': main   ligh light ;' })
vim.api.nvim_buf_set_text(buf, 3, 13, 3, 13, { 't' })
check(vim.wait(5000, function() return #vim.diagnostic.get(buf) == 0 end, 20),
      'the diagnostic stayed after the fix')

vim.lsp.stop_client(id)
vim.wait(3000, function() return vim.lsp.client_is_stopped(id) end, 20)
io.stdout:write('neovim: diagnostics, definition, hover and changes passed\n')
vim.cmd('qall!')

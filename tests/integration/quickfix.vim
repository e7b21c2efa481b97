" Reads the log g:log with the errorformat line g:efm (an Ex command) and
" writes the valid quickfix entries as JSON to g:out. Then, with the
" compiler plugin, :make on the file g:source (when given) must give the
" same entries and set the same errorformat; any difference is written to
" g:out instead.
function s:entries()
  return map(filter(getqflist(), 'v:val.valid'),
        \ '{"file": fnamemodify(bufname(v:val.bufnr), ":p"), "line": v:val.lnum,
        \   "col": v:val.col, "type": v:val.type, "text": v:val.text}')
endfunction

execute g:efm
let s:efm = &errorformat
execute 'cgetfile ' . fnameescape(g:log)
let s:read = s:entries()
let s:out = [json_encode(s:read)]
if exists('g:source')
  execute 'edit ' . fnameescape(g:source)
  compiler zarn-check
  if &l:errorformat !=# s:efm
    let s:out = ['compiler zarn-check sets errorformat ' . &l:errorformat]
  else
    silent make
    if s:entries() != s:read
      let s:out = [':make gives ' . json_encode(s:entries())]
    endif
  endif
endif
call writefile(s:out, g:out)

" Writes the syntax groups of every word of the current buffer to the file
" named by g:out, one line per word: LINE:COLUMN WORD GROUPS, where GROUPS
" are the groups of the word's characters, joined by commas (none: empty).
let s:out = []
for s:lnum in range(1, line('$'))
  let s:text = getline(s:lnum)
  let s:col = 0
  while 1
    let s:start = match(s:text, '[^ \t]', s:col)
    if s:start < 0
      break
    endif
    let s:word = matchstr(s:text, '[^ \t]\+', s:start)
    let s:groups = {}
    for s:c in range(s:start + 1, s:start + len(s:word))
      let s:groups[synIDattr(synID(s:lnum, s:c, 1), 'name')] = 1
    endfor
    call add(s:out, s:lnum . ':' . (s:start + 1) . ' ' . s:word . ' '
          \ . join(sort(keys(s:groups)), ','))
    let s:col = s:start + len(s:word)
  endwhile
endfor
call writefile(s:out, g:out)

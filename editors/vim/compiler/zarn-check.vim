" Vim compiler file: zarn-check, the checker of zarn's sources.
" :compiler zarn-check, then :make in the folder of ZARN.HED checks the
" current file and fills the quickfix list with its errors and warnings.

if exists("current_compiler")
  finish
endif
let current_compiler = "zarn-check"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

CompilerSet makeprg=zarn-check\ %:r:S
CompilerSet errorformat=%f:%l:%c:\ %trror:\ %m,%f:%l:%c:\ %tarning:\ %m,%-G%*\\d\ error%.%#,%-G%*\\d\ warning%.%#

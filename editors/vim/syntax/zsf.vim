" Vim syntax file
" Language: the Forth dialect of zarn (.zsf sources)
" Words are runs of characters other than blank and tab, and zarn folds the
" letters of names and keywords: so are these patterns. The header's
" primitives and the numbers of a HEX part (BEEF) are known only to zarn.

if exists("b:current_syntax")
  finish
endif

syntax iskeyword 33-255
syntax case ignore

syntax keyword zsfDefine : nextgroup=zsfName skipwhite
syntax keyword zsfDefine ;
syntax match zsfName "\S\+" contained
syntax keyword zsfConditional IF ELSE THEN
syntax keyword zsfRepeat BEGIN AGAIN UNTIL WHILE REPEAT FOR NEXT
syntax keyword zsfBase HEX DECIMAL
syntax keyword zsfWait waitB0 waitB1 waitB2 waitB3
" A point ends a number: 12.5 is 12, and a lone . is 0. A 0x number is
" one only after HEX.
syntax match zsfNumber "\<\%([-+]\=\%(0x\x\+\|\d\+\)\%(\.\S*\)\=\|\.\S*\)\>"

" Accepted, but they compile nothing; these win over a number.
syntax keyword zsfNoEffect CONSTANT VARIABLE LOAD CREATE DOES> ' LITERAL
syntax keyword zsfNoEffect SEI CLI INT: RTI; BYE DO LOOP SAVE.TSEG SAVE.HEADERS
syntax keyword zsfNoEffect LOAD>TSEG , C, LOAD.S19.FILE RECURSE ASCII CONTROL
syntax keyword zsfNoEffect SEE SHOW STEP
syntax match zsfNoEffect +\<\%(\[\|]\|\.\="\)\>+

" \ to the end of the line; ( to the next ) of its line, where the
" character just after the blank that follows ( never closes it.
syntax match zsfComment "\<\\\>.*$" contains=@Spell
syntax region zsfComment start="\<(\%(\s.\=\|$\)" end=")\|$" contains=@Spell

highlight default link zsfComment Comment
highlight default link zsfDefine Define
highlight default link zsfName Function
highlight default link zsfConditional Conditional
highlight default link zsfRepeat Repeat
highlight default link zsfBase PreProc
highlight default link zsfWait Statement
highlight default link zsfNumber Number
highlight default link zsfNoEffect Todo

let b:current_syntax = "zsf"

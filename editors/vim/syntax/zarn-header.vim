" Vim syntax file
" Language: the header of zarn's primitives (ZARN.HED)
" Tokens are runs of characters other than blanks and line ends, taken two
" at a time wherever the lines break: a primitive's name, then the text
" that the ROM gets for it. The list ends at the first name that is exactly
" END; the token after it and all that follows are never read (notes).

if exists("b:current_syntax")
  finish
endif

syntax case match
syntax sync fromstart

syntax match zarnHeaderName "\S\+" nextgroup=zarnHeaderText skipwhite skipnl skipempty
syntax match zarnHeaderText "\S\+" contained
      \ nextgroup=zarnHeaderName,zarnHeaderEnd skipwhite skipnl skipempty
" Defined after the name, so that a name that is END is the end.
syntax match zarnHeaderEnd "\<END\>\%(\S\)\@!" nextgroup=zarnHeaderNotes skipwhite skipnl skipempty
syntax region zarnHeaderNotes start="\S" end="\%$" contained contains=@Spell

highlight default link zarnHeaderName Function
highlight default link zarnHeaderText String
highlight default link zarnHeaderEnd Keyword
highlight default link zarnHeaderNotes Comment

let b:current_syntax = "zarn-header"

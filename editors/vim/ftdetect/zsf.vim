" Sources for zarn, the Forth cross-compiler for the 16-bit stack processor,
" and the header of the processor's primitives that they are compiled with.
autocmd BufNewFile,BufRead *.zsf setfiletype zsf
autocmd BufNewFile,BufRead ZARN.HED setfiletype zarn-header

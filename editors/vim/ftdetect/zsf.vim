" Sources for zarn, the Forth cross-compiler for the 16-bit stack processor.
autocmd BufNewFile,BufRead *.zsf setfiletype zsf

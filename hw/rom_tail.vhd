end package zarn_rom;

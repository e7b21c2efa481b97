-- The program ROM as a package: rom-package puts the fragment that zarn
-- wrote, unedited, after this head and closes the package with rom_tail.vhd.
-- The fragment declares rom_array and the constant rom; the names in its
-- cells are the instruction constants of zarn_isa.
library ieee;
use ieee.std_logic_1164.all;
use work.zarn_isa.all;

package zarn_rom is

#!/usr/bin/env bash
# The ROM file is emptied when the run starts: while a run waits at a pause
# the ROM of an earlier run is already gone, so a run stopped there never
# leaves a stale ROM that a build could take for the new one.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
zarn=$(realpath "$1")
work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
printf 'DUP D END\n' > ZARN.HED
printf ': main FOO DUP ;\n' > prog.zsf
printf 'ROM of an earlier run\n' > prog.rom
hold_at_pause 10 "$zarn" prog || { echo "no pause"; exit 1; }
[ ! -s prog.rom ] || { echo "ROM not emptied at the pause: $(cat prog.rom)"; exit 1; }
exec 3>&-     # end of input ends the pause
wait "$pid"
grep -q $'\tD, \t\t--2\r' prog.rom || { echo "run did not finish its ROM"; exit 1; }
echo "ROM emptied at the start of the run"

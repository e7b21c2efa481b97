#!/usr/bin/env bash
# A console that fails (a full device, a pipe closed early) must neither
# stop the ROM from being written nor change the exit status.
set -euo pipefail
zarn=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'DUP D END\n' > ZARN.HED
{ printf ': main DUP FOO ;\n'; for i in $(seq 1 20000); do printf 'DUP DUP DUP DUP\n'; done; } > prog.zsf

"$zarn" prog > /dev/full < /dev/null && status=0 || status=$?
[ "$status" = 0 ] || { echo "console on /dev/full: status $status"; exit 1; }
grep -q $'\tD, \t\t--2\r' prog.rom || { echo "console on /dev/full: no ROM"; exit 1; }
rm prog.rom

# head exits after one line; zarn must go on without it.
{ "$zarn" prog < /dev/null; echo $? > status; } | head -n 1 > /dev/null
[ "$(cat status)" = 0 ] || { echo "closed pipe: status $(cat status)"; exit 1; }
grep -q $'\tD, \t\t--2\r' prog.rom || { echo "closed pipe: no ROM"; exit 1; }
echo "console failures leave the ROM and the status alone"

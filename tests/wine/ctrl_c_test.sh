#!/usr/bin/env bash
# Ctrl-C at a console under Wine while zarn-check.exe writes its listing:
# the new file beside NAME.lst, which the console event's handler deletes
# while it is still open, must be gone once the process has ended, and the
# listing left empty, as the run made it. zarn-check.exe runs in a tmux
# pane; Ctrl-C is sent with send-keys as soon as the new file shows. A run
# that finished its listing before the key came proves nothing and is tried
# again.
#
# usage: ctrl_c_test.sh ZARN_CHECK_EXE SCRATCH_DIR  (WINEPREFIX set)
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") scratch=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$scratch/ctrl-c
sock=$scratch/tmux-ctrl-c.sock
rm -rf "$work" && mkdir -p "$work"
cp "$here/examples/ZARN.HED" "$work/"
# Some 200 MB of listing: its writing takes a good part of a second.
awk 'BEGIN { for (i = 0; i < 3000000; i++) print "\\ a line of commentary, as long as many in a source"
             print ": main DUP ;" }' >"$work/prog.zsf"
trap 'tmux -S "$sock" kill-server 2>/dev/null || true' EXIT

fail() {
  echo "FAIL Ctrl-C test: $1"
  echo "--- files"
  ls -la "$work"
  echo "--- screen"
  tmux -S "$sock" capture-pane -p -t ctrl-c 2>/dev/null || true
  exit 1
}
new_file() { find "$work" -maxdepth 1 -name '.prog.lst.*' | grep -q .; }

for attempt in 1 2 3; do
  rm -f "$work/prog.lst" "$work/status"
  tmux -S "$sock" kill-server 2>/dev/null || true
  tmux -S "$sock" -f /dev/null new-session -d -x 100 -y 30 -s ctrl-c \
    "cd '$work' && env -u DISPLAY WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all \
     wine '$exe' --listing prog; echo \$? >status"
  tmux -S "$sock" set-option -t ctrl-c remain-on-exit on >/dev/null
  for _ in $(seq 12000); do
    new_file || [ -e "$work/status" ] && break
    sleep 0.01
  done
  new_file || [ -e "$work/status" ] || fail "no new file beside prog.lst within 120 s"
  tmux -S "$sock" send-keys -t ctrl-c C-c
  for _ in $(seq 600); do [ -e "$work/status" ] && break; sleep 0.1; done
  [ -e "$work/status" ] || fail "zarn-check.exe did not end within 60 s of Ctrl-C"
  # A listing written whole: Ctrl-C came too late.
  [ -s "$work/prog.lst" ] || break
  echo "the listing was written before Ctrl-C came (attempt $attempt)"
  [ "$attempt" != 3 ] || fail "Ctrl-C never came while the listing was written"
done
# Wine closes the handles of a process some time after the process is seen
# to end, and a file deleted while open goes with its last handle.
for _ in $(seq 100); do new_file || break; sleep 0.1; done
! new_file || fail "the new file beside prog.lst was left after Ctrl-C"
if [ ! -f "$work/prog.lst" ] || [ -s "$work/prog.lst" ]; then fail "prog.lst is not empty"; fi
rm -rf "$work"
echo "Ctrl-C test passed"

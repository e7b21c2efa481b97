# What the Wine scripts share; 50-windows.sh and the scripts it runs source
# it.

# limit_wine DIR: every Wine run from here on, in this script and in the
# scripts and programs it starts, has a time limit: wine on the PATH is a
# wrapper made in DIR. It keeps the process group (a run at a tmux pane's
# terminal reads keys there), and ends a run that outlasts the limit
# (ZARN_WINE_LIMIT seconds, 300) with SIGTERM, then SIGKILL, which no
# disposition inherited from the suite's caller can ignore.
limit_wine() {
  [ ! -x "$1/wine" ] || return 0
  mkdir -p "$1"
  printf '#!/bin/sh\nexec timeout --foreground -k 10 %s %q "$@"\n' \
    "${ZARN_WINE_LIMIT:-300}" "$(command -v wine)" >"$1/wine"
  chmod +x "$1/wine"
  export PATH=$1:$PATH
}

# wine_run DIR IN OUT ERR PROGRAM ARGS...: PROGRAM under Wine in DIR, its
# standard input from IN, its output in OUT and ERR (ERR the same as OUT:
# both in that file); returns its status. Under heavy load Wine now and
# then ends with status 1 before the program has begun, writing nothing.
# Each of zarn's programs says why it fails, so a failed run that wrote
# nothing at all was no run: it is tried again, at most twice more, and
# said so. A run that outlasted its limit is not.
wine_run() {
  local dir=$1 in=$2 out=$3 err=$4 status attempt
  shift 4
  for attempt in 1 2 3; do
    status=0
    if [ "$err" = "$out" ]; then
      (cd "$dir" && exec wine "$@") <"$in" >"$out" 2>&1 || status=$?
    else
      (cd "$dir" && exec wine "$@") <"$in" >"$out" 2>"$err" || status=$?
    fi
    if [ "$status" = 0 ] || [ "$status" -ge 124 ] || [ -s "$out" ] || [ -s "$err" ]; then
      break
    fi
    [ "$attempt" = 3 ] || echo "retry $(basename "$1") in $dir: Wine did not start it"
  done
  return "$status"
}

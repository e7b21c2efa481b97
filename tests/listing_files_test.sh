#!/usr/bin/env bash
# zarn-check --listing on the host's files: NAME.lst is written in place of
# an older one and through a link as the user made it, never over the
# source or the header, and a failed write (a folder of that name, a full
# device, a file-size limit) ends with status 2 and leaves no partial file.
# NAME.rom is never touched.
set -uo pipefail
check=$(realpath "$1")
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
source "$(dirname "$0")/lib.sh"

# A fresh folder with a header and a program; cd into it.
fresh() {
  mkdir -p "$top/$1" && cd "$top/$1" || exit 1
  printf 'DUP D  END\n' >ZARN.HED
  printf ': main DUP ;\n' >prog.zsf
}

# zarn-check --listing prog must end with status and this last line.
expect() {
  local status=$1 line=$2 got
  "$check" --listing prog 2>err </dev/null
  got=$?
  [ "$got" = "$status" ] || fail "$PWD: status $got, want $status"
  [ "$(tail -n 1 err)" = "$line" ] || fail "$PWD: last line '$(tail -n 1 err)', want '$line'"
}

fresh replaced
printf 'an older listing, longer than the new one will be %0500d\n' 0 >prog.lst
printf 'a ROM\r\n' >prog.rom
expect 0 ""
head -n 1 prog.lst | grep -q '^Listing of prog.zsf with ZARN.HED: 4 cells of prog.rom' ||
  fail "the older listing was not replaced whole"
[ "$(cat prog.rom)" = $'a ROM\r' ] || fail "prog.rom was touched"

for input in prog.zsf ZARN.HED; do
  fresh "link-to-$input"
  cp "$input" "$input.before"
  ln -s "$input" prog.lst
  expect 2 "zarn-check: cannot write prog.lst: it is $input"
  cmp -s "$input" "$input.before" || fail "a link named prog.lst changed $input"
  [ -L prog.lst ] || fail "the link to $input is gone"
done

fresh link-to-file
printf 'old\n' >elsewhere.lst
ln -s elsewhere.lst prog.lst
expect 0 ""
[ -L prog.lst ] && grep -q '^Listing of' elsewhere.lst ||
  fail "the listing was not written through the link"

fresh folder
mkdir prog.lst
expect 2 "zarn-check: cannot write prog.lst: Is a directory"
[ -d prog.lst ] || fail "the folder prog.lst is gone"

if [ -w /dev/full ]; then
  fresh full-device
  ln -s /dev/full prog.lst
  expect 2 "zarn-check: cannot write prog.lst: No space left on device"
  [ -L prog.lst ] && [ -c /dev/full ] || fail "the link to /dev/full or the device is gone"
fi

fresh size-limit
{ printf ': main\n'; for _ in $(seq 400); do printf 'DUP DUP DUP DUP\n'; done; printf ';\n'; } >prog.zsf
(ulimit -f 8 && exec "$check" --listing prog 2>err </dev/null)
status=$?
[ "$status" = 2 ] && [ "$(tail -n 1 err)" = "zarn-check: cannot write prog.lst: File too large" ] ||
  fail "size limit: status $status, '$(tail -n 1 err)'"
[ ! -e prog.lst ] || fail "a listing cut at the size limit is left"

finish "listing files: all cases passed"

# Sourced by the kit's scripts (bash), which clean up "$partial" on every
# way out: one way to write an output.
#
# put_whole FROM NAME copies the file FROM to NAME whole or not at all:
# into a new file beside the target (.<name>.XXXXXX), renamed over it once
# complete, so that a write that fails (a full disk) leaves the target as it
# was. A target that is there keeps its permissions; a new one gets those
# of a new file (the umask), as zarn gives its ROM. A link stays a link:
# the target is the file it leads to, made when it is not there yet, as
# zarn writes through a link. While the copy is made, partial names the new
# file, for the caller's cleanup; it is empty again once the file is in
# place. Returns 1 when the output could not be written: the caller says so.
put_whole() {
  local from=$1 to dir
  to=$(realpath -m -- "$2") || return 1
  dir=$(dirname -- "$to")
  partial=$(mktemp "$dir/.$(basename -- "$to").XXXXXX") || return 1
  if [ -e "$to" ]; then
    chmod --reference="$to" -- "$partial" 2>/dev/null || true
  else
    chmod "$(printf '%o' $(( 0666 & ~0$(umask) )))" -- "$partial" || return 1
  fi
  cp -- "$from" "$partial" && mv -f -- "$partial" "$to" || return 1
  partial=""
}

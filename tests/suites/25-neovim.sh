#!/usr/bin/env bash
# zarn-lsp with a real editor: Neovim's built-in client, headless, opens a
# .zsf file through the vim file types, receives its diagnostics, jumps to
# a definition, hovers, and sees a fix clear its diagnostic.
# Needs cmake, a C++20 compiler, nlohmann-json3-dev and nvim (neovim).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
source tests/lib.sh
needs nvim cmake

cmake -S . -B build-neovim -DBUILD_TESTING=OFF -DZARN_WERROR=ON >/dev/null
cmake --build build-neovim -j "$(job_count)" --target zarn-lsp
[ -x build-neovim/zarn-lsp ] || die "zarn-lsp was not built (nlohmann-json3-dev?)"

work=$(mktemp -d "${TMPDIR:-/tmp}/zarn-neovim.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp examples/ZARN.HED "$work/"
cat >"$work/lights.zsf" <<'ZSF'
\ lights.zsf
: light  ( n -- )  OUT  200 FOR NEXT ;
: cycle  1 light  3 light ;
: main   ligth light ;
ZSF
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home XDG_DATA_HOME=$work/home XDG_STATE_HOME=$work/home \
ZARN_LSP=$root/build-neovim/zarn-lsp ZARN_LSP_DIR=$work \
  timeout 120 nvim --headless -u NONE -i NONE --cmd "set rtp^=$root/editors/vim" \
    -c "luafile $root/tests/lsp/nvim_test.lua" </dev/null

#!/usr/bin/env bash
# The VS Code extension of editors/vscode: its activation with stand-ins
# for VS Code, then packaged as a .vsix from a clean copy with the npm
# packages its lockfile pins, into build-vscode/.
# Needs node and npm (nodejs), unzip and git, and the npm registry.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
source tests/lib.sh
needs node npm unzip git

# A copy as a clean clone has it: the extension, the grammar, the licence.
out=$root/build-vscode
rm -rf "$out" && mkdir -p "$out/src/editors"
git ls-files -z editors/vscode editors/textmate LICENSE | tar -cf - --null -T - | tar -xf - -C "$out/src"
cd "$out/src/editors/vscode"
node --check extension.js
# Each step that waits on a child or the registry has a time limit.
timeout -k 10 300 node "$root/tests/lsp/vscode_extension_test.js" .
timeout -k 10 900 npm ci --no-audit --no-fund --loglevel=error
timeout -k 10 600 npm run --silent package >"$out/vsce.log" 2>&1 ||
  { cat "$out/vsce.log"; die "vsce package"; }
mv zarn.vsix "$out/zarn.vsix"
listing=$(unzip -Z1 "$out/zarn.vsix")
for file in extension/package.json extension/extension.js extension/LICENSE.txt \
            extension/language-configuration.json extension/syntaxes/zsf.tmLanguage.json \
            extension/syntaxes/zarn-header.tmLanguage.json \
            extension/node_modules/vscode-languageclient/node.js; do
  grep -qx "$file" <<<"$listing" || fail "the .vsix lacks $file"
done
# The manifest's grammars are the repository's.
for grammar in zsf.tmLanguage.json zarn-header.tmLanguage.json; do
  unzip -p "$out/zarn.vsix" "extension/syntaxes/$grammar" |
    cmp -s - "$root/editors/textmate/$grammar" || fail "the .vsix's $grammar is not ours"
done
finish "packaged $(basename "$out")/zarn.vsix: $(wc -l <<<"$listing") files"

#!/usr/bin/env bash
# Installs the npm package of the Node command as the README says, into a
# scratch prefix and with npm kept off the network, then runs the README's
# usage example with that dbpix on the PATH: what it prints is what the
# README shows, and the listing is the example's; and its dbpix-font, as the
# README runs it, writing what the build's does. Then removes it again.
#
#   npm.sh BUILD   BUILD the wasm build folder, which holds dbpix-1.0.0.tgz
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
build=$(cd "$1" && pwd)
workdir
export npm_config_prefix=$work/prefix npm_config_cache=$work/cache npm_config_offline=true
export npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false
export HOME=$work/home
mkdir "$HOME"

(cd "$build" && readme 'npm install -g ./dbpix-1.0.0.tgz') >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
[ -x "$work/prefix/bin/dbpix" ] || { echo "no dbpix in the prefix's bin"; exit 1; }
cp -r "$top/examples" "$work/"
(cd "$work" && PATH=$work/prefix/bin:$PATH && readme 'dbpix examples/glyph font' >"$work/out" 2>"$work/err")
sed -n '/^\$ dbpix examples\/glyph font$/,/^```$/p' "$top/README.md" | sed '1d;$d' | diff - <(sed 1d "$work/out")
[ ! -s "$work/err" ] || { echo "standard error:"; cat "$work/err"; exit 1; }
cmp "$work/font.txt" "$top/tests/fixtures/glyph.txt"
[ -x "$work/prefix/bin/dbpix-font" ] || { echo "no dbpix-font in the prefix's bin"; exit 1; }
(cd "$work" && PATH=$work/prefix/bin:$PATH && readme "dbpix-font 6x10 '0-9A-Z .,!?' -o font.txt" 2>"$work/err")
[ ! -s "$work/err" ] || { echo "dbpix-font's standard error:"; cat "$work/err"; exit 1; }
node "$build/dbpix-font.mjs" 6x10 '0-9A-Z .,!?' | cmp - "$work/font.txt"
readme 'npm uninstall -g dbpix' >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
[ ! -e "$work/prefix/bin/dbpix" ] || { echo "dbpix left in the prefix"; exit 1; }
[ ! -e "$work/prefix/bin/dbpix-font" ] || { echo "dbpix-font left in the prefix"; exit 1; }
echo "npm package: installed, the usage example and dbpix-font's as the README shows them, removed"

#!/usr/bin/env bash
# Installs the npm package of the Node command as the README says, into a
# scratch prefix and with npm kept off the network, then runs the README's
# usage example with that dbpix on the PATH: what it prints is what the
# README shows, and the listing is the example's. Then removes it again.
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
readme 'npm uninstall -g dbpix' >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
[ ! -e "$work/prefix/bin/dbpix" ] || { echo "dbpix left in the prefix"; exit 1; }
echo "npm package: installed, the usage example as the README shows it, removed"

#!/usr/bin/env bash
# Tries the packages as a user would: installs the .deb, runs dbpix from the
# PATH on the bundled example, finds its man page and removes it again; then
# unpacks each zip and runs the program in it, under Wine and in DOSBox. Each
# listing must be the example's own.
#
#   package.sh   at the top of the tree, after the workflows package, mingw
#                and dos; as root, for dpkg
set -euo pipefail
top=$PWD
here=$top/tests
want=$here/fixtures/glyph.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/glyph.bmp "$work/"
cd "$work"

dpkg -i "$top"/build/dbpix_*_amd64.deb
[ "$(command -v dbpix)" = /usr/bin/dbpix ]
dbpix glyph deb
cmp deb.txt "$want"
man -w dbpix
dpkg -r dbpix
[ ! -e /usr/bin/dbpix ] && [ ! -e /usr/share/man/man1/dbpix.1.gz ]
echo "deb: installed, converted the example, man page found, removed"

unzip -q "$top"/build-mingw/dbpix-*-win64.zip -d win
WINEDEBUG=-all WINEPREFIX=$top/build-mingw/wine wine win/dbpix.exe glyph win >/dev/null
cmp win.txt "$want"
echo "win64 zip: the example converted under Wine"

unzip -q "$top"/build-dos/dbpix-*-dos.zip -d dos
bash "$here/dosrun.sh" dos/DBPIX.COM glyph dos >/dev/null
cmp DOS.TXT "$want"
echo "dos zip: the example converted in DOSBox"

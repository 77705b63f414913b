#!/usr/bin/env bash
# Tries the packages as a user would: installs the .deb with the commands
# the README gives, from the top of the tree, runs dbpix from the PATH on the
# bundled example, finds its man page, runs the README's GIMP recipe with the
# package's bmp8.scm in another folder and removes it again; unpacks the ARM
# packages and runs them under qemu-user; then unpacks each zip, checks that
# its text files are plain ASCII with CR LF, runs the GIMP recipe with the
# Windows zip's bmp8.scm, and runs the program in each, under Wine and in
# DOSBox. Each listing must be the example's own, and each package must hold
# the page, the wasm preset's own.
#
#   package.sh   at the top of the tree, after the workflows package, mingw,
#                dos, arm64, armhf and wasm; as root, or as a user who may sudo
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
cd "$top"
here=$top/tests
want=$here/fixtures/glyph.txt
page=$top/build-wasm/dbpix.html
[ -f "$page" ] || { echo "no $page: run the wasm workflow first"; exit 1; }
workdir
cp examples/glyph.bmp "$work/"

# dostext FILE: printable ASCII alone, and CR LF at the end of every line,
# the last one too.
dostext() {
	local bad lines
	bad=$(LC_ALL=C tr -d ' -~\r\n' <"$1" | wc -c)
	[ "$bad" = 0 ] || { echo "$1: $bad bytes that are not printable ASCII"; return 1; }
	lines=$(LC_ALL=C grep -c $'\r$' "$1" || true)
	[ "$(tr -cd '\n' <"$1" | wc -c)" = "$lines" ] && [ "$(tr -cd '\r' <"$1" | wc -c)" = "$lines" ] &&
		[ "$(tail -c 1 "$1")" = "" ] || { echo "$1: a line that does not end in CR LF"; return 1; }
	echo "$1: $lines lines of ASCII, each ending in CR LF"
}

# gimprun PATH TOOL: the README's GIMP recipe with bmp8.scm at PATH, run in a
# folder of its own on a transparent drawing; TOOL's listing of what it
# writes must be the drawing's. GIMP keeps its settings in a scratch home.
gimp_recipe='gimp -i -b '\''(begin (load "/usr/share/dbpix/bmp8.scm") (bmp8 "drawing.png" "pic.bmp" "dark" "scale" 8))'\'' -b '\''(gimp-quit 0)'\'''
gimprun() {
	grep -qF -x -- "$gimp_recipe" "$top/README.md" || { echo "README.md does not say: $gimp_recipe"; exit 1; }
	rm -rf "$work/gimp" && mkdir -p "$work/gimp/home"
	cp "$here/fixtures/ok-alpha.png" "$work/gimp/drawing.png"
	(cd "$work/gimp" && export HOME=$work/gimp/home XDG_CONFIG_HOME=$work/gimp/home/.config \
		XDG_CACHE_HOME=$work/gimp/home/.cache && eval "${gimp_recipe//\/usr\/share\/dbpix\/bmp8.scm/$1}") >/dev/null 2>&1
	(cd "$work/gimp" && "$2" pic out >/dev/null) && cmp "$work/gimp/out.txt" "$here/fixtures/ok.txt"
}

readme 'sudo dpkg -i build-package/dbpix_1.0_amd64.deb'
cd "$work"
[ "$(command -v dbpix)" = /usr/bin/dbpix ]
dbpix glyph deb
cmp deb.txt "$want"
man -w dbpix
cmp /usr/share/dbpix/bmp8.scm "$top/examples/bmp8.scm"
gimprun /usr/share/dbpix/bmp8.scm dbpix
cmp /usr/share/dbpix/dbpix.html "$page"
cd "$top"
readme 'sudo dpkg -r dbpix'
[ ! -e /usr/bin/dbpix ] && [ ! -e /usr/share/man/man1/dbpix.1.gz ] && [ ! -e /usr/share/dbpix ]
echo "deb: installed, converted the example, man page and page found, GIMP's recipe run with its bmp8.scm, removed"
cd "$work"

# armdeb ARCH OUT RUNNER...: the ARCH package unpacked, its tool run by
# RUNNER on the example; the listing is OUT.txt.
armdeb() {
	local arch=$1 deb=$top/build-$1/dbpix_1.0_$1.deb out=$2
	shift 2
	[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ]
	dpkg -x "$deb" "$arch"
	"$@" "$arch/usr/bin/dbpix" glyph "$out" >/dev/null
	cmp "$out.txt" "$want"
	cmp "$arch/usr/share/dbpix/dbpix.html" "$page"
}
armdeb arm64 arm64 qemu-aarch64 -L /usr/aarch64-linux-gnu
echo "arm64 deb: the example converted under qemu-aarch64, the page in it"
armdeb armhf armv7 qemu-arm -L /usr/arm-linux-gnueabihf
# The ARM1176 of a Raspberry Pi 1 or Zero, over the armhf tests' C library.
armdeb armhf armv6 qemu-arm -cpu arm1176 -L "$top/build-armhf/armv6"
echo "armhf deb: the example converted under qemu-arm, on an ARMv7 and on an ARM1176, the page in it"

# lf FILE: FILE with LF line ends, as in the source.
lf() { tr -d '\r' <"$1"; }

unzip -q "$top"/build-mingw/dbpix-*-win64.zip -d win
dostext win/README.txt
dostext win/LICENSE.txt
dostext win/bmp8.scm
lf win/bmp8.scm | cmp - "$top/examples/bmp8.scm"
gimprun "$work/win/bmp8.scm" "$top/build-package/dbpix"
WINEDEBUG=-all WINEPREFIX=$top/build-mingw/wine wine win/dbpix.exe glyph win >/dev/null
cmp win.txt "$want"
cmp win/dbpix.html "$page"
echo "win64 zip: the example converted under Wine, the page beside it; GIMP's recipe run with its bmp8.scm"

unzip -q "$top"/build-dos/dbpix-*-dos.zip -d dos
dostext dos/README.TXT
dostext dos/LICENSE.TXT
dostext dos/BMP8.SCM
lf dos/BMP8.SCM | cmp - "$top/examples/bmp8.scm"
bash "$here/dos/dosrun.sh" dos/DBPIX.COM glyph dos >/dev/null
cmp DOS.TXT "$want"
cmp dos/DBPIX.HTM "$page"
echo "dos zip: the example converted in DOSBox, the page beside it"

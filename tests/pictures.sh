#!/usr/bin/env bash
# From a drawing to a listing with the image tools people have. Each recipe
# in the README's "Making the picture" is run here word for word (the table
# below; --readme checks that the README gives each one as it stands) on the
# drawing in fixtures/, a black "OK" on white as a PNG, a 1-bit and a 24-bit
# BMP, and the listing the tool makes of what it writes must be ok.txt, ink
# 1 and background 0. The other cases show what the tools write without the
# recipe, which the tool takes all the same, with status 0.
#
#   pictures.sh TOOL CASE   runs one case: exit 0 passed, 1 failed, 77 skipped
#   pictures.sh --list      names the cases, one a line
#   pictures.sh --readme README.md   checks that the README gives each recipe
set -u
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/fixtures

# The recipes, each for a drawing named drawing.png; for a BMP drawing the
# same with drawing.bmp (netpbm: bmptopnm for pngtopnm). GIMP's needs
# examples/bmp8.scm beside the drawing.
declare -A recipe=(
	[netpbm]='pngtopnm drawing.png | ppmtopgm | pgmtopbm -threshold | pnminvert | ppmtobmp -bpp 8 >pic.bmp'
	[imagemagick]='convert drawing.png -threshold 50% -negate +dither -remap netscape: -compress none BMP3:pic.bmp'
	[graphicsmagick]='gm convert drawing.png -threshold 50% -negate +dither -map netscape: -compress none pic.bmp'
	[pillow]='python3 -c '\''import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert("L").point(lambda v: int(v < 128)); im.putpalette([255, 255, 255, 0, 0, 0]); im.save(sys.argv[2])'\'' drawing.png pic.bmp'
	[gimp]='gimp -i -b '\''(begin (load "bmp8.scm") (bmp8 "drawing.png" "pic.bmp"))'\'' -b '\''(gimp-quit 0)'\'''
)
# The program each tool's commands need, and the colour it gives index 0.
declare -A needs=([netpbm]=ppmtobmp [imagemagick]=convert [graphicsmagick]=gm [pillow]=pillow [gimp]=gimp)
declare -A colour0=([netpbm]=000000 [imagemagick]=000000 [graphicsmagick]=000000 [pillow]=ffffff [gimp]=ffffff)

# The command that flips a top-down BMP to bottom-up, keeping every palette
# index (README, Troubleshooting).
flipfix='python3 -c '\''import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])'\'' top.bmp pic.bmp'

if [ "${1:-}" = --readme ]; then
	failed=0
	for t in "${!recipe[@]}"; do
		grep -q -F -x -e "${recipe[$t]}" "$2" || { echo "FAIL: $2 does not give the $t recipe: ${recipe[$t]}"; failed=1; }
	done
	grep -q -F -x -e "$flipfix" "$2" || { echo "FAIL: $2 does not give the top-down fix: $flipfix"; failed=1; }
	exit $failed
fi

# python3: Debian's, which has Pillow, when the first on the path has not.
python3() {
	local py
	for py in "$(type -P python3)" /usr/bin/python3; do
		[ -x "$py" ] && "$py" -c 'import PIL' 2>/dev/null && { "$py" "$@"; return; }
	done
	echo "no python3 with Pillow" >&2
	return 127
}

# have PROGRAM...: skips the case unless each is here.
have() {
	local p
	for p in "$@"; do
		if [ "$p" = pillow ]; then
			python3 -c 'import PIL' 2>/dev/null && continue
		elif command -v "$p" >/dev/null; then
			continue
		fi
		echo "$p is not installed"
		exit 77
	done
}

failed=0
fail() {
	echo "FAIL: $*"
	failed=1
}

# field OFF LEN: the little-endian unsigned field of pic.bmp at OFF.
field() { od -An -tu"$2" -j "$1" -N "$2" "$scratch/pic.bmp" | tr -d ' '; }

# dbpix: the tool on pic.bmp, which must end with status 0 and its two
# lines; the listing is left in out.txt.
dbpix() {
	(cd "$scratch" && ${DBPIX_RUNNER:-} "$tool" pic out >stdout 2>stderr)
	local st=$?
	[ $st = 0 ] || fail "dbpix ended with status $st"
	[ -s "$scratch/stderr" ] && fail "standard error: $(cat "$scratch/stderr")"
	grep -q -x 'Image is 16 pixels wide' "$scratch/stdout" && grep -q -x 'Offset is [0-9]* bytes' "$scratch/stdout" &&
		[ "$(wc -l <"$scratch/stdout")" = 2 ] || fail "standard output: $(cat "$scratch/stdout")"
}

# ok, inverted, flipped: ok.txt; with 0 and 1 swapped; and with its rows in
# the other order under the same labels.
ok() { cat "$fixtures/ok.txt"; }
inverted() { sed '/DB/y/01/10/' "$fixtures/ok.txt"; }
flipped() {
	awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
		/^TEXT/ { n++; next } NF { row[n] = row[n] ORS $0 }
		END {
			printf "%s", ORS
			for (i = 1; i <= 10; i++) {
				printf "TEXT%d:%s", 10 - i, row[11 - i]
				if (i < 10) printf "%s", ORS
			}
		}' "$fixtures/ok.txt"
}

# listing WHICH: out.txt must be ok.txt as WHICH (ok, inverted or flipped)
# gives it.
listing() {
	cmp -s "$scratch/out.txt" <("$1") || fail "the listing is not ok.txt $1:" "$(diff <("$1" | tr -d '\r') <(tr -d '\r' <"$scratch/out.txt"))"
}

# filesays PATTERN: what file(1) says of pic.bmp must match PATTERN.
filesays() {
	local said
	said=$(cd "$scratch" && file pic.bmp)
	grep -q -e "$1" <<<"$said" || fail "file says \"$said\", not /$1/"
}

# drawing NAME: the fixture NAME as the drawing, drawing.png or drawing.bmp;
# prints the name.
drawing() {
	local ext=${1##*.}
	rm -f "$scratch"/drawing.* "$scratch/pic.bmp"
	cp "$fixtures/$1" "$scratch/drawing.$ext"
	echo "drawing.$ext"
}

# recipe TOOL: runs TOOL's recipe on each drawing; each time it must write an
# uncompressed 8-bit bottom-up BMP that file(1) calls 8-bit, with index 0
# the colour the README says, whose listing is ok.txt.
recipe() {
	have "${needs[$1]}" file
	local d cmd
	cp "$here/../examples/bmp8.scm" "$scratch/"
	for d in ok.png ok-1bit.bmp ok-24bit.bmp; do
		d=$(drawing "$d")
		cmd=${recipe[$1]//drawing.png/$d}
		[ "$d" = drawing.bmp ] && cmd=${cmd//pngtopnm/bmptopnm}
		(cd "$scratch" && eval "$cmd") >"$scratch/log" 2>&1 || fail "$cmd: $(cat "$scratch/log")"
		if [ ! -s "$scratch/pic.bmp" ]; then
			fail "$d: $cmd wrote no pic.bmp: $(cat "$scratch/log")"
			continue
		fi
		filesays 'PC bitmap, .*, 16 x 10 x 8,'
		[ "$(field 28 2)" = 8 ] || fail "$d: $(field 28 2) bits a pixel"
		[ "$(field 30 4)" = 0 ] || fail "$d: compression $(field 30 4)"
		local c0
		c0=$(od -An -tx1 -j $((14 + $(field 14 4))) -N 3 "$scratch/pic.bmp" | tr -d ' ')
		c0=${c0:4:2}${c0:2:2}${c0:0:2}
		[ "$c0" = "${colour0[$1]}" ] || fail "$d: index 0 is $c0, not ${colour0[$1]}"
		dbpix
		listing ok
	done
}

t_netpbm() { recipe netpbm; }
t_imagemagick() {
	recipe imagemagick
	have identify
	[ "$(cd "$scratch" && identify -format '%C\n' pic.bmp)" = None ] || fail "identify does not say None"
}
t_graphicsmagick() { recipe graphicsmagick; }
t_pillow() { recipe pillow; }
t_gimp() { recipe gimp; }

# Without the recipes. run CMD: runs CMD in the scratch folder.
run() { (cd "$scratch" && eval "$1") >"$scratch/log" 2>&1 || fail "$1: $(cat "$scratch/log")"; }

# wrong: the listing is not the drawing's, yet the tool ended with status 0.
wrong() {
	dbpix
	cmp -s "$scratch/out.txt" "$fixtures/ok.txt" && fail "the listing is ok.txt"
	cmp -s "$scratch/out.txt" <(inverted) && fail "the listing is ok.txt inverted"
}

# A picture of two colours comes out at 1 bit a pixel, whatever the options.
t_imagemagick_two_colours_1bit() {
	have convert file
	drawing ok.png >/dev/null
	local opts
	for opts in '' '-type Palette' '-depth 8' '-colors 256' '-type Palette -depth 8 -colors 256 -compress none'; do
		run "convert drawing.png $opts pic.bmp"
		filesays ' 16 x 10 x 1,'
		wrong
	done
}

# Three to sixteen colours come out at 4 bits.
t_imagemagick_three_colours_4bit() {
	have convert file
	drawing ok.png >/dev/null
	run "convert drawing.png -fill red -draw 'point 0,0' -type Palette -depth 8 -colors 256 BMP3:pic.bmp"
	filesays ' 16 x 10 x 4,'
	wrong
}

# More than sixteen come out RLE8 unless -compress none is given; file(1)
# shows it for the plain header, identify for any.
t_imagemagick_rle8() {
	have convert identify file
	drawing ok.png >/dev/null
	run 'convert drawing.png -threshold 50% -negate +dither -remap netscape: BMP3:pic.bmp'
	filesays ' 16 x 10 x 8, 1 compression,'
	wrong
	run 'convert drawing.png -threshold 50% -negate +dither -remap netscape: pic.bmp'
	filesays ' 16 x 10 x 8,'
	(cd "$scratch" && file pic.bmp) | grep -q compression && fail "file shows the compression"
	[ "$(cd "$scratch" && identify -format '%C\n' pic.bmp)" = RLE ] || fail "identify does not say RLE"
	wrong
}

# GraphicsMagick likewise, but -depth 8 alone gives 24 bits.
t_graphicsmagick_two_colours_1bit() {
	have gm file
	drawing ok.png >/dev/null
	local opts
	for opts in '' '-type Palette' '-colors 256' '-type Palette -depth 8 -colors 256 -compress none'; do
		run "gm convert drawing.png $opts pic.bmp"
		filesays ' 16 x 10 x 1,'
		wrong
	done
	run 'gm convert drawing.png -depth 8 pic.bmp'
	filesays ' 16 x 10 x 24,'
	wrong
}

t_graphicsmagick_three_colours_4bit() {
	have gm file
	drawing ok.png >/dev/null
	run "gm convert drawing.png -fill red -draw 'point 0,0' -type Palette -compress none pic.bmp"
	filesays ' 16 x 10 x 4,'
	wrong
}

t_graphicsmagick_rle8() {
	have gm file
	drawing ok.png >/dev/null
	run 'gm convert drawing.png -threshold 50% -negate +dither -map netscape: pic.bmp'
	filesays ' 16 x 10 x 8, 1 compression,'
	wrong
}

t_pillow_two_colours_1bit() {
	have pillow file
	drawing ok.png >/dev/null
	run 'python3 -c "from PIL import Image; Image.open(\"drawing.png\").save(\"pic.bmp\")"'
	filesays ' 16 x 10 x 1,'
	wrong
}

# 8 bits, but black is index 0: the ink reads as 0.
t_pillow_mode_l_ink_0() {
	have pillow file
	drawing ok.png >/dev/null
	run 'python3 -c "from PIL import Image; Image.open(\"drawing.png\").convert(\"L\").save(\"pic.bmp\")"'
	filesays ' 16 x 10 x 8,'
	dbpix
	listing inverted
}

t_netpbm_ink_0() {
	have ppmtobmp file
	drawing ok.png >/dev/null
	run 'pngtopnm drawing.png | ppmtobmp -bpp 8 >pic.bmp'
	filesays ' 16 x 10 x 8,'
	dbpix
	listing inverted
}

t_gimp_grey_ink_0() {
	have gimp file
	drawing ok.png >/dev/null
	run 'gimp -i -b "(let ((i (car (gimp-file-load 1 \"drawing.png\" \"drawing.png\")))) (file-bmp-save 1 i (car (gimp-image-get-active-drawable i)) \"pic.bmp\" \"pic.bmp\"))" -b "(gimp-quit 0)"'
	filesays ' 16 x 10 x 8,'
	dbpix
	listing inverted
}

# An indexed picture of two colours is written at 1 bit.
t_gimp_two_colours_1bit() {
	have gimp file
	drawing ok.png >/dev/null
	run 'gimp -i -b "(let ((i (car (gimp-file-load 1 \"drawing.png\" \"drawing.png\")))) (gimp-image-convert-indexed i 0 0 256 0 0 \"\") (file-bmp-save 1 i (car (gimp-image-get-active-drawable i)) \"pic.bmp\" \"pic.bmp\"))" -b "(gimp-quit 0)"'
	filesays ' 16 x 10 x 1,'
	wrong
}

# A batch script that fails still ends with status 0.
t_gimp_failure_status_0() {
	have gimp
	cp "$here/../examples/bmp8.scm" "$scratch/"
	run "${recipe[gimp]}"
	[ -e "$scratch/pic.bmp" ] && fail "pic.bmp from no drawing"
}

# 1-bit and 24-bit files as they are.
t_other_depths() {
	have file
	local d
	for d in 1bit:1 24bit:24; do
		cp "$fixtures/ok-${d%:*}.bmp" "$scratch/pic.bmp"
		filesays " 16 x 10 x ${d#*:},"
		wrong
	done
}

# A top-down file (negative height), which none of these tools writes: the
# top row comes first and is labelled TEXT9. Pillow turns it bottom-up with
# every index kept.
t_top_down() {
	have ppmtobmp pillow file
	drawing ok.png >/dev/null
	run "${recipe[netpbm]}"
	python3 - "$scratch/pic.bmp" "$scratch/top.bmp" <<-'EOF' || fail "cannot turn pic.bmp top-down"
		import struct, sys
		d = bytearray(open(sys.argv[1], "rb").read())
		off, w, h = struct.unpack_from("<I", d, 10)[0], *struct.unpack_from("<ii", d, 18)
		stride = (w + 3) // 4 * 4
		rows = [d[off + y * stride : off + (y + 1) * stride] for y in range(h)]
		d[off : off + h * stride] = b"".join(reversed(rows))
		struct.pack_into("<i", d, 22, -h)
		open(sys.argv[2], "wb").write(d)
	EOF
	cp "$scratch/top.bmp" "$scratch/pic.bmp"
	filesays ' 16 x -10 x 8,'
	dbpix
	listing flipped
	rm "$scratch/pic.bmp"
	run "$flipfix"
	filesays ' 16 x 10 x 8,'
	dbpix
	listing ok
}

if [ "${1:-}" = --list ]; then
	declare -F | sed -n 's/^declare -f t_//p'
	exit 0
fi
if [ $# -ne 2 ] || ! declare -F "t_$2" >/dev/null; then
	echo "usage: pictures.sh TOOL CASE | pictures.sh --list | pictures.sh --readme README.md" >&2
	exit 2
fi
tool=$1
case $tool in /*) ;; *) tool=$PWD/$tool ;; esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# GIMP keeps its settings in the home folder; a scratch one each run.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
mkdir -p "$HOME"
"t_$2"
exit $failed

#!/usr/bin/env bash
# From a drawing to a listing with the image tools people have. Each recipe
# in the README's "Making the picture" is run here word for word (the table
# below; --readme checks that the README gives each one, and each change to
# it, as it stands) on drawings of every kind in fixtures/: the "OK" of
# ok.pbm as a PNG and as 1-bit and 24-bit BMPs, on a transparent background
# with black under it, as light ink on black, opaque and transparent, cut
# narrower, twice the size, taller and shorter. What the tool makes of each
# must be ok.txt, ink 1 and background 0, or its first columns for a cut
# drawing. The other cases show what the tools write without the recipes,
# which the tool takes all the same, with status 0.
#
#   pictures.sh TOOL CASE   runs one case: exit 0 passed, 1 failed, 77 skipped
#   pictures.sh --list      names the cases, one a line
#   pictures.sh --readme README.md   checks that the README gives each recipe
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib.sh"
fixtures=$here/../fixtures

# The recipes, each for a drawing.png of dark ink on a light or transparent
# background: flattened onto white, scaled to ten rows keeping its
# proportions, and padded with background on the right to a multiple of 8.
# GraphicsMagick's is two commands: it flattens after everything else.
declare -A recipe=(
	[netpbm]='pngtopnm -mix -background white drawing.png | ppmtopgm | pgmtopbm -threshold | pnminvert | pamscale -nomix -height 10 | pnmpad -black -halign=0 -mwidth=8 | ppmtobmp -bpp 8 >pic.bmp'
	[imagemagick]='convert drawing.png -background white -alpha remove -alpha off -threshold 50% -negate -sample x10 -crop 8x +repage -background black -extent 8x10 +append +dither -remap netscape: -compress none BMP3:pic.bmp'
	[graphicsmagick]='gm convert drawing.png -sample x10 -background white -flatten ink.png
gm convert ink.png -threshold 50% -negate -background black -extent $(( ($(gm identify -format %w ink.png) + 7) / 8 * 8 ))x10 +dither -map netscape: -compress none BMP3:pic.bmp'
	[pillow]='python3 -c '\''import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert("RGBA"); im = Image.alpha_composite(Image.new("RGBA", im.size, "white"), im).convert("L").point(lambda v: int(v < 128)); im = im.resize((round(im.width * 10 / im.height), 10), Image.NEAREST); pic = Image.new("L", ((im.width + 7) // 8 * 8, 10)); pic.paste(im); pic.putpalette([255, 255, 255, 0, 0, 0]); pic.save(sys.argv[2])'\'' drawing.png pic.bmp'
	[gimp]='gimp -i -b '\''(begin (load "/usr/share/dbpix/bmp8.scm") (bmp8 "drawing.png" "pic.bmp" "dark" "scale" 8))'\'' -b '\''(gimp-quit 0)'\'''
)
# The changes the README gives to each recipe: for a BMP drawing (bmp), for
# light ink on a dark or transparent background (light), for the top ten
# rows, cut or filled out, in place of scaling (crop), and for padding to a
# multiple of 4 (pad4). Each is one change a line, FROM, a tab and TO, the
# first FROM replaced by TO (where the recipe has it, for a FROM that begins
# with ?: netpbm's BMP drawing has no flatten); the README says it as "`TO`
# for `FROM`", or "no `FROM`" when TO is empty, or in the words after a
# second tab.
tab=$'\t'
declare -A change=(
	[netpbm:bmp]="pngtopnm -mix -background white drawing.png${tab}bmptopnm drawing.bmp"
	[netpbm:light]="?-background white${tab}-background black
 | pnminvert${tab}"
	[netpbm:crop]="pamscale -nomix -height 10${tab}pamcut -pad -height 10"
	[netpbm:pad4]="-mwidth=8${tab}-mwidth=4"
	[imagemagick:light]="-background white${tab}-background black
 -negate${tab}"
	[imagemagick:crop]=" -sample x10${tab}"
	[imagemagick:pad4]="-crop 8x${tab}-crop 4x
-extent 8x10${tab}-extent 4x10"
	[graphicsmagick:pad4]="+ 7) / 8 * 8${tab}+ 3) / 4 * 4"
	[pillow:light]="\"white\"${tab}\"black\"
v < 128${tab}v >= 128"
	[pillow:crop]="im.resize((round(im.width * 10 / im.height), 10), Image.NEAREST)${tab}im.crop((0, 0, im.width, 10))"
	[pillow:pad4]="+ 7) // 8 * 8${tab}+ 3) // 4 * 4"
	[gimp:light]="\"dark\"${tab}\"light\""
	[gimp:crop]="\"scale\"${tab}\"crop\""
	[gimp:pad4]=" 8))${tab} 4))${tab}\`4\` for the last \`8\`"
)
for t in imagemagick graphicsmagick pillow gimp; do
	change[$t:bmp]="drawing.png${tab}drawing.bmp"
done
change[graphicsmagick:light]=${change[imagemagick:light]}
change[graphicsmagick:crop]=${change[imagemagick:crop]}
# The README gives bmp8.scm's place in the Debian package; here it is the
# source's.
bmp8=/usr/share/dbpix/bmp8.scm
# The program each tool's commands need, and the colour it gives index 0.
declare -A needs=([netpbm]=ppmtobmp [imagemagick]=convert [graphicsmagick]=gm [pillow]=pillow [gimp]=gimp)
declare -A colour0=([netpbm]=000000 [imagemagick]=000000 [graphicsmagick]=000000 [pillow]=ffffff [gimp]=ffffff)

# The drawings: the file in fixtures/, its ink, how many of ok.pbm's columns
# it holds, and the choices it is tried with, of height (scale, crop) and of
# padding (pad8, the recipes as they stand, and pad4).
drawings=(
	'ok.png dark 16 scale crop pad8'
	'ok-1bit.bmp dark 16 scale crop pad8'
	'ok-24bit.bmp dark 16 scale crop pad8'
	'ok-alpha.png dark 16 scale crop pad8'
	'ok-light.png light 16 scale crop pad8'
	'ok-light-24bit.bmp light 16 scale crop pad8'
	'ok-light-alpha.png light 16 scale crop pad8'
	'ok14.png dark 14 scale crop pad8'
	'ok10.png dark 10 scale crop pad8 pad4'
	'ok-x2.png dark 16 scale pad8'
	'ok-tall.png dark 16 crop pad8'
	'ok-short.png dark 16 crop pad8'
	'ok10-light-short.png light 10 crop pad8 pad4'
)

# The command that flips a top-down BMP to bottom-up, keeping every palette
# index (README, Troubleshooting).
flipfix='python3 -c '\''import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])'\'' top.bmp pic.bmp'

# words FROM TO [WORDS]: how the README says a change.
words() {
	local from=${1#\?} to=${2# }
	from=${from# }
	if [ -n "${3:-}" ]; then
		echo "$3"
	elif [ -z "$to" ]; then
		echo "no \`$from\`"
	else
		echo "\`$to\` for \`$from\`"
	fi
}

if [ "${1:-}" = --readme ]; then
	failed=0
	# The README's text in one line, its line breaks and indents one space.
	flat=$(tr '\n' ' ' <"$2" | tr -s ' ')
	for t in "${!recipe[@]}"; do
		while IFS= read -r line; do
			grep -q -F -x -e "$line" "$2" || { echo "FAIL: $2 does not give the $t recipe: $line"; failed=1; }
		done <<<"${recipe[$t]}"
		for c in bmp light crop pad4; do
			while IFS=$tab read -r from to say; do
				said=$(words "$from" "$to" "$say")
				grep -q -F -e "$said" <<<"$flat" || { echo "FAIL: $2 does not give the $t $c change: $said"; failed=1; }
			done <<<"${change[$t:$c]}"
		done
	done
	grep -q -F -x -e "$flipfix" "$2" || { echo "FAIL: $2 does not give the top-down fix: $flipfix"; failed=1; }
	exit $failed
fi

# python3, as the README's Pillow recipes call it: one that has Pillow.
python3() { pillow "$@"; }


# field OFF LEN: the little-endian unsigned field of pic.bmp at OFF.
field() { od -An -tu"$2" -j "$1" -N "$2" "$scratch/pic.bmp" | tr -d ' '; }

# dbpix [WIDTH]: the tool on pic.bmp, which must end with status 0 and its
# two lines, the first with WIDTH (16 unless given); the listing is left in
# out.txt.
dbpix() {
	(cd "$scratch" && ${DBPIX_RUNNER:-} "$tool" pic out >stdout 2>stderr)
	local st=$?
	[ $st = 0 ] || fail "dbpix ended with status $st"
	[ -s "$scratch/stderr" ] && fail "standard error: $(cat "$scratch/stderr")"
	grep -q -x "Image is ${1:-16} pixels wide" "$scratch/stdout" && grep -q -x 'Offset is [0-9]* bytes' "$scratch/stdout" &&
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

# narrowed COLS WIDTH: ok.txt with only its first COLS columns, the rest
# background, and WIDTH columns in all.
narrowed() {
	awk -v cols="$1" -v width="$2" '
		function row() {
			if (label == "") return
			printf "\r\n%s", label
			for (x = 0; x < width; x++) {
				if (x % 8 == 0) printf "\r\n    DB %%"
				printf "%s", x < cols ? substr(bits, x + 1, 1) : "0"
			}
		}
		BEGIN { RS = "\r\n" }
		/^TEXT/ { row(); label = $0; bits = ""; next }
		sub(/^    DB %/, "") { bits = bits $0 }
		END { row() }' "$fixtures/ok.txt"
}

# listing WHICH [ARG...]: out.txt must be ok.txt as WHICH (ok, inverted,
# flipped or narrowed) gives it.
listing() {
	cmp -s "$scratch/out.txt" <("$@") || fail "the listing is not ok.txt $*:" "$(diff <("$@" | tr -d '\r') <(tr -d '\r' <"$scratch/out.txt"))"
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
	rm -f "$scratch"/drawing.* "$scratch/pic.bmp" "$scratch/ink.png"
	cp "$fixtures/$1" "$scratch/drawing.$ext"
	echo "drawing.$ext"
}

# changed TOOL DRAWING CHANGE...: sets cmd to TOOL's recipe for DRAWING
# (drawing.png or drawing.bmp) with the changes named, each as the README
# gives it, and this tree's bmp8.scm for the package's.
changed() {
	local t=$1 c from to say
	cmd=${recipe[$t]}
	shift
	# A BMP drawing first: the others change what is left.
	[ "$1" = drawing.bmp ] && set -- "$1" bmp "${@:2}"
	shift
	for c in "$@"; do
		while IFS=$tab read -r from to say; do
			if [ "${from#\?}" != "$from" ]; then
				from=${from#\?}
			elif [[ $cmd != *"$from"* ]]; then
				fail "$t, $c: the recipe has no \"$from\""
			fi
			cmd=${cmd/"$from"/"$to"}
		done <<<"${change[$t:$c]}"
	done
	cmd=${cmd//"$bmp8"/"$here/../../examples/bmp8.scm"}
}

# converts TOOL DRAWING WIDTH CHANGE...: runs TOOL's recipe with the changes
# on the fixture DRAWING, which must give an uncompressed 8-bit bottom-up BMP
# of WIDTH × 10 that file(1) calls 8-bit, with index 0 the colour the README
# says; dbpix is then run on it. Fails, returning 1, if there is no picture.
converts() {
	local t=$1 name=$2 width=$3 d c0
	shift 3
	d=$(drawing "$name")
	changed "$t" "$d" "$@"
	(cd "$scratch" && set -e && eval "$cmd") >"$scratch/log" 2>&1 || fail "$name: $cmd: $(cat "$scratch/log")"
	if [ ! -s "$scratch/pic.bmp" ]; then
		fail "$name: $cmd wrote no pic.bmp: $(cat "$scratch/log")"
		return 1
	fi
	filesays "PC bitmap, .*, $width x 10 x 8,"
	[ "$(field 28 2)" = 8 ] || fail "$name: $(field 28 2) bits a pixel"
	[ "$(field 30 4)" = 0 ] || fail "$name: compression $(field 30 4)"
	c0=$(od -An -tx1 -j $((14 + $(field 14 4))) -N 3 "$scratch/pic.bmp" | tr -d ' ')
	c0=${c0:4:2}${c0:2:2}${c0:0:2}
	[ "$c0" = "${colour0[$t]}" ] || fail "$name: index 0 is $c0, not ${colour0[$t]}"
	dbpix "$width"
}

# recipe TOOL: runs TOOL's recipe on every drawing, with the changes for its
# ink and for each of its choices; each listing must be the drawing's, ink 1
# and background 0. Unchanged, the recipe inverts light ink.
recipe() {
	have "${needs[$1]}" file
	local entry name ink cols choices c h p width
	local -a heights pads changes
	for entry in "${drawings[@]}"; do
		read -r name ink cols choices <<<"$entry"
		heights=() pads=()
		for c in $choices; do
			case $c in
			pad*) pads+=("$c") ;;
			*) heights+=("$c") ;;
			esac
		done
		for h in "${heights[@]}"; do
			for p in "${pads[@]}"; do
				changes=()
				[ "$ink" = light ] && changes+=(light)
				[ "$h" = crop ] && changes+=(crop)
				[ "$p" = pad4 ] && changes+=(pad4)
				width=$(((cols + ${p#pad} - 1) / ${p#pad} * ${p#pad}))
				echo "$name: $1${changes[*]:+ with ${changes[*]}}"
				converts "$1" "$name" "$width" "${changes[@]}" || continue
				listing narrowed "$cols" "$width"
			done
		done
	done
	echo "ok-light.png: $1 unchanged"
	converts "$1" ok-light.png 16 && listing inverted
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

# narrowed gives ok.txt itself for all of its columns.
t_narrowed() {
	cmp -s <(narrowed 16 16) "$fixtures/ok.txt" || fail "narrowed 16 16 is not ok.txt"
}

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

# A batch script that fails still ends with status 0: with no drawing, and
# with an ink or a height that bmp8.scm does not know.
t_gimp_failure_status_0() {
	have gimp
	changed gimp drawing.png
	run "$cmd"
	[ -e "$scratch/pic.bmp" ] && fail "pic.bmp from no drawing"
	drawing ok.png >/dev/null
	local bad
	for bad in '"dark"/"grey"' '"scale"/"fit"' ' 8))/ 0))'; do
		run "${cmd/${bad%/*}/${bad#*/}}"
		[ -e "$scratch/pic.bmp" ] && fail "pic.bmp with ${bad#*/}"
		grep -q 'bmp8: ' "$scratch/log" || fail "no word from bmp8.scm: $(cat "$scratch/log")"
	done
}

# A transparent drawing with black under the transparency, through the
# recipes without their flatten: ImageMagick writes 24 bits a pixel and
# GraphicsMagick 32, netpbm reads every pixel as background and Pillow every
# one as ink.
t_transparent_not_flattened() {
	have convert gm ppmtobmp pillow file
	drawing ok-alpha.png >/dev/null
	run 'convert drawing.png -threshold 50% -negate +dither -remap netscape: -compress none BMP3:pic.bmp'
	filesays ' 16 x 10 x 24,'
	wrong
	run 'gm convert drawing.png -threshold 50% -negate +dither -map netscape: -compress none pic.bmp'
	filesays ' 16 x 10 x 32,'
	wrong
	run 'pngtopnm drawing.png | ppmtopgm | pgmtopbm -threshold | pnminvert | ppmtobmp -bpp 8 >pic.bmp'
	dbpix
	listing sed '/DB/y/1/0/' "$fixtures/ok.txt"
	run 'python3 -c '\''import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert("L").point(lambda v: int(v < 128)); im.putpalette([255, 255, 255, 0, 0, 0]); im.save(sys.argv[2])'\'' drawing.png pic.bmp'
	dbpix
	listing sed '/DB/y/0/1/' "$fixtures/ok.txt"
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
workdir
scratch=$work
# GIMP keeps its settings in the home folder; a scratch one each run.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
mkdir -p "$HOME"
"t_$2"
exit $failed

#!/usr/bin/env bash
# A line of text as a picture, with the README's commands word for word
# ("A line of text"): the BDF that pcf2bdf makes of xfonts-base's 6x10,
# drawn by netpbm, ImageMagick and Pillow; each must write an uncompressed
# 8-bit BMP that the tool turns into fixtures/hello.txt, so that the three
# agree byte for byte. Pillow's outline font, the change the README gives,
# must give ten rows of ink where the letters are.
#
#   text.sh TOOL CASE         runs one case: exit 0 passed, 1 failed, 77 skipped
#   text.sh --list            names the cases, one a line
#   text.sh --readme README.md   checks that the README gives each command
set -u
. "$(dirname "$0")/../lib.sh"

bdf='pcf2bdf -o 6x10.bdf /usr/share/fonts/X11/misc/6x10.pcf.gz'
declare -A recipe=(
	[netpbm]="pbmtext -font 6x10.bdf -nomargins 'Hello, world' | pnminvert | pnmpad -black -halign=0 -mwidth=8 | ppmtobmp -bpp 8 >pic.bmp"
	[imagemagick]="convert -font 6x10.bdf -pointsize 10 label:'Hello, world' -gravity southeast -chop 1x1 +gravity -alpha off -negate -crop 8x +repage -background black -extent 8x10 +append +dither -remap netscape: -compress none BMP3:pic.bmp"
	[pillow]="python3 -c 'import sys; from PIL import Image, ImageDraw, ImageFont; f = ImageFont.truetype(sys.argv[1], 10); w = round(f.getlength(sys.argv[2])); pic = Image.new(\"L\", ((w + 7) // 8 * 8, 10)); ImageDraw.Draw(pic).text((0, 8), sys.argv[2], font=f, fill=1, anchor=\"ls\"); pic.putpalette([255, 255, 255, 0, 0, 0]); pic.save(sys.argv[3])' 6x10.bdf 'Hello, world' pic.bmp"
)
outline=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
declare -A needs=([netpbm]=pbmtext [imagemagick]=convert [pillow]=pillow [outline]=pillow)

if [ "${1:-}" = --list ]; then
	printf '%s\n' netpbm imagemagick pillow outline
	exit 0
fi
if [ "${1:-}" = --readme ]; then
	for line in "$bdf" "${recipe[@]}"; do
		grep -q -F -x -e "$line" "$2" || fail "$2 does not give: $line"
	done
	tr '\n' ' ' <"$2" | grep -q -F -e "give its file for \`6x10.bdf\`, for example \`$outline\`" || fail "$2 does not give the outline font's change"
	exit $failed
fi

# python3, as the README's Pillow recipes call it: one that has Pillow.
python3() { pillow "$@"; }

tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case=$2
have pcf2bdf file ${needs[$case]}
[ -e /usr/share/fonts/X11/misc/6x10.pcf.gz ] || { echo "xfonts-base is not installed"; exit 77; }
workdir
cd "$work" || exit 1
readme_log=$work/log
readme "$bdf"
if [ "$case" = outline ]; then
	[ -e "$outline" ] || { echo "fonts-dejavu-core is not installed"; exit 77; }
	# The README's command, changed as it says (--readme checks both).
	eval "${recipe[pillow]/6x10.bdf/$outline}" >log 2>&1 || { cat log; fail "the outline font's command failed"; }
else
	readme "${recipe[$case]}"
fi
said=$(file pic.bmp)
grep -q ' x 10 x 8, ' <<<"$said" || fail "file says $said"
"$tool" pic out >stdout || fail "the tool ended with status $?"
if [ "$case" = outline ]; then
	# Ten rows, the capitals' from the third to the ninth, and the letters'
	# columns inked from the first to the last.
	rows=$(tr -d '\r' <out.txt | awk '/^TEXT/ { n++ } /DB/ { r[n] = r[n] substr($2, 2) } END { for (i = 10; i >= 1; i--) print r[i] }')
	[ "$(wc -l <<<"$rows")" = 10 ] || fail "not ten rows: $rows"
	for y in 2 3 4 5 6 7 8; do
		sed -n "${y}p" <<<"$rows" | grep -q 1 || fail "no ink in row $y: $rows"
	done
	cols=$(awk '{ for (x = 1; x <= length($0); x++) if (substr($0, x, 1) == "1") { if (!a || x < a) a = x; if (x > b) b = x } } END { print a, b }' <<<"$rows")
	read -r first last <<<"$cols"
	[ "$first" -le 2 ] && [ "$last" -ge 50 ] || fail "ink from column $first to $last: $rows"
else
	cmp -s out.txt "$top/tests/fixtures/hello.txt" || fail "the listing is not fixtures/hello.txt: $(diff <(tr -d '\r' <out.txt) <(tr -d '\r' <"$top/tests/fixtures/hello.txt"))"
fi
exit $failed

#!/usr/bin/env bash
# Builds examples/font in a scratch copy as its README section says, with
# make -j and the built tool, and checks font.bin: each glyph's rows at the
# labels of its own, GLYPH_NAME_ROW9 the bottom row at the lowest address up
# to GLYPH_NAME_ROW0, the top row, nine bytes higher, the glyphs one after
# another, 1.bmp's first; and the program's first instruction loading
# GLYPH_B_ROW0. make -j with the tool on the PATH builds the same. A glyph
# whose name would make no label stops make. Two listings with the labels
# they come with must not assemble together, and a digit-first name with
# no prefix makes no label.
#
#   font.sh TOOL               exit 0 passed, 1 failed, 77 no make or pasmo here
#   font.sh --readme README.md checks that the README shows the command and
#                              the rules as the Makefile has them
set -u
. "$(dirname "$0")/../lib.sh"
if [ "${1:-}" = --readme ]; then
	failed=0
	mk=$top/examples/font/Makefile
	rules=('glyphs/%.txt: glyphs/%.bmp' '	$(DBPIX) glyphs/$* glyphs/$*'
		'glyphs/%.inc: glyphs/%.txt'
		"	@case '\$*' in *[!A-Za-z0-9_]*) echo \"glyphs/\$*.bmp: a glyph's name holds only letters, digits and _\" >&2; exit 1 ;; esac"
		"	sed 's/^TEXT/GLYPH_\$*_ROW/' \$< >\$@")
	for line in "${rules[@]}"; do
		grep -q -F -x -e "$line" "$mk" || { echo "FAIL: the Makefile has no line: $line"; failed=1; }
		grep -q -F -x -e "$line" "$2" || { echo "FAIL: $2 has no line: $line"; failed=1; }
	done
	grep -q -F -x -e 'make -j' "$2" || { echo "FAIL: $2 does not give the make command"; failed=1; }
	grep -q -F -e '`make -j DBPIX=/path/to/dbpix`' "$2" || { echo "FAIL: $2 does not give the make command with DBPIX"; failed=1; }
	exit $failed
fi
for p in make pasmo; do
	command -v $p >/dev/null || { echo "$p is not installed"; exit 77; }
done
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
workdir
cp -r "$top/examples/font" "$work/font"
rm -f "$work"/font/glyphs/*.{txt,inc} "$work"/font/glyphs.inc "$work"/font/font.{bin,sym}

# README, "Many pictures in one program": make -j DBPIX=/path/to/dbpix
cp -r "$work/font" "$work/path"
(cd "$work/font" && make -j DBPIX="$tool") >"$work/make.out" 2>&1 || { cat "$work/make.out"; fail "make"; exit 1; }
(cd "$work/font" && make -q DBPIX="$tool") || fail "make does not take font.bin as up to date"
# and make -j, with dbpix on the PATH.
mkdir "$work/bin"
ln -s "$tool" "$work/bin/dbpix"
(cd "$work/path" && PATH=$work/bin:$PATH make -j) >"$work/path.out" 2>&1 || fail "make -j with dbpix on the PATH: $(cat "$work/path.out")"
cmp -s "$work/font/font.bin" "$work/path/font.bin" || fail "make -j with dbpix on the PATH makes another font.bin"

# sym LABEL: the address pasmo gave LABEL, in decimal.
sym() {
	local h
	h=$(awk -v l="$1" '$1 == l { print $3 }' "$work/font/font.sym" | sed 's/^0*//; s/H$//')
	[ -n "$h" ] && echo $((16#$h))
}

# byte OFF: the byte at OFF in font.bin, as hex.
byte() { od -An -tx1 -j "$1" -N 1 "$work/font/font.bin" | tr -d ' '; }

n=0
for pic in "$work"/font/glyphs/*.bmp; do
	name=$(basename "$pic" .bmp)
	n=$((n + 1))
	off=$(od -An -tu4 -j 10 -N 4 "$pic" | tr -d ' ')
	# An 8-pixel row is one byte; the file's rows come bottom first.
	want=$(od -An -v -tu1 -j "$off" -N 80 "$pic" | tr -s ' ' '\n' | awk 'NF {
		b = b * 2 + ($1 != 0); if (++k % 8 == 0) { printf "%02x ", b; b = 0 } }')
	bottom=$(sym "GLYPH_${name}_ROW9") || { fail "no GLYPH_${name}_ROW9"; continue; }
	got=
	for y in 9 8 7 6 5 4 3 2 1 0; do
		a=$(sym "GLYPH_${name}_ROW$y") || { fail "no GLYPH_${name}_ROW$y"; continue 2; }
		[ "$a" = $((bottom + 9 - y)) ] || fail "GLYPH_${name}_ROW$y is at $a, not GLYPH_${name}_ROW9 + $((9 - y))"
		got+="$(byte $((a - 0x8000))) "
	done
	[ "$got" = "$want" ] || fail "$name: the rows are $got, not $want"
done
[ $n = 4 ] || fail "$n glyphs, not 4"
# The glyphs lie one after another, ten bytes each, in the order of their
# names.
prev=
for name in 1 A B C; do
	[ -z "$prev" ] || [ "$(sym "GLYPH_${name}_ROW9")" = $(($(sym "GLYPH_${prev}_ROW9") + 10)) ] ||
		fail "GLYPH_${name}_ROW9 is not ten bytes after GLYPH_${prev}_ROW9"
	prev=$name
done
[ "$(sym GLYPH_1_ROW9)" = $((0x8000 + $(stat -c %s "$work/font/font.bin") - 40)) ] || fail "GLYPH_1_ROW9 is not the first glyph"

# A glyph whose name would make no label: make says so and stops.
cp -r "$work/path" "$work/bad"
cp "$work/bad/glyphs/A.bmp" "$work/bad/glyphs/a-b.bmp"
rm -f "$work/bad/font.bin"
if (cd "$work/bad" && make -j DBPIX="$tool") >"$work/bad.out" 2>&1; then
	fail "make takes glyphs/a-b.bmp"
fi
grep -q -x "glyphs/a-b.bmp: a glyph's name holds only letters, digits and _" "$work/bad.out" || fail "make: $(cat "$work/bad.out")"
[ ! -e "$work/bad/font.bin" ] && [ ! -e "$work/bad/glyphs/a-b.inc" ] || fail "a font.bin or a-b.inc with glyphs/a-b.bmp"

# Without the prefix, 1_ROW9: is no label: pasmo takes the 1 as a number
# and defines _ROW9, with status 0.
sed 's/^TEXT/1_ROW/' "$work/font/glyphs/1.txt" >"$work/font/one.inc"
printf '\torg 8000h\n\tinclude "one.inc"\n' >"$work/font/one.asm"
(cd "$work/font" && pasmo --bin one.asm one.bin one.sym) >"$work/one.out" 2>&1 || fail "pasmo: $(cat "$work/one.out")"
grep -q '^1_ROW9' "$work/font/one.sym" && fail "pasmo defines 1_ROW9"
grep -q '^_ROW9' "$work/font/one.sym" || fail "pasmo: $(cat "$work/font/one.sym")"
# Two listings as they are cannot share a program.
printf '\torg 8000h\n\tinclude "glyphs/A.txt"\n\tinclude "glyphs/B.txt"\n' >"$work/font/two.asm"
(cd "$work/font" && pasmo --bin two.asm two.bin) >"$work/two.out" 2>&1 && fail "pasmo takes two listings with the same labels"
grep -q 'previously defined' "$work/two.out" || fail "pasmo: $(cat "$work/two.out")"
# ld hl,GLYPH_B_ROW0
[ "$(od -An -tx1 -N 3 "$work/font/font.bin" | tr -d ' ')" = "21$(printf '%04x' "$(sym GLYPH_B_ROW0)" | sed 's/\(..\)\(..\)/\2\1/')" ] ||
	fail "the program does not begin with ld hl,GLYPH_B_ROW0"
exit $failed

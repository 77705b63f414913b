#!/usr/bin/env bash
# Assembles the listings of real pictures with a real Z80 assembler (pasmo)
# and checks that the code holds the pictures' pixel rows, bottom row first:
# one byte per DB line, its digits read as a binary number.
#
#   asm.sh TOOL PICTURE...   exit 0 passed, 1 failed, 77 no pasmo here
set -u
command -v pasmo >/dev/null || { echo "pasmo is not installed"; exit 77; }
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# u32 FILE OFF: the little-endian 32-bit field at OFF.
u32() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }

# u16 FILE OFF: the little-endian 16-bit field at OFF.
u16() { od -An -tu2 -j "$2" -N 2 "$1" | tr -d ' '; }

# rows FILE: the bytes of the bottom ten pixel rows as the listing should
# pack them, as hex.
rows() {
	local off w
	off=$(u32 "$1" 10)
	if [ "$(u32 "$1" 14)" = 12 ]; then w=$(u16 "$1" 18); else w=$(u32 "$1" 18); fi
	od -An -v -tu1 -j "$off" "$1" | tr -s ' ' '\n' | awk -v w="$w" '
		NF { px[n++] = $1 }
		END {
			stride = int((w + 3) / 4) * 4
			for (y = 0; y < 10; y++)
				for (x = 0; x < w; x += 8) {
					b = 0
					for (k = x; k < x + 8 && k < w; k++)
						b = b * 2 + (px[y * stride + k] != 0)
					printf "%02x\n", b
				}
		}'
}

failed=0
k=0
for pic in "$@"; do
	name=pic$((++k)) # a name that fits DOS
	cp "$pic" "$work/$name.bmp"
	(cd "$work" && ${DBPIX_RUNNER:-} "$tool" "$name" "$name" >/dev/null) || { echo "FAIL: $name: tool failed"; failed=1; continue; }
	# DOS writes the names it creates in upper case.
	[ -f "$work/$name.txt" ] || mv "$work/${name^^}.TXT" "$work/$name.txt" 2>/dev/null
	if ! (cd "$work" && pasmo --bin "$name.txt" "$name.bin" >pasmo.out 2>&1); then
		echo "FAIL: $name: pasmo: $(cat "$work/pasmo.out")"
		failed=1
		continue
	fi
	od -An -v -tx1 "$work/$name.bin" | tr -s ' ' '\n' | sed '/^$/d' >"$work/got"
	rows "$pic" >"$work/want"
	if ! cmp -s "$work/got" "$work/want"; then
		echo "FAIL: $name: assembled bytes differ from the pixel rows"
		diff "$work/want" "$work/got"
		failed=1
	fi
	echo "$(basename "$pic"): $(wc -l <"$work/want") bytes match"
done
exit $failed

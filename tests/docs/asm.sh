#!/usr/bin/env bash
# Assembles the listings of real pictures with real assemblers for the Z80,
# the 6502 and the x86, each through the rewrite, the include line and the
# command the README's "Using the listing in an assembler" gives (the table
# below; --readme checks that the README gives each as it stands). The code
# must hold the pictures' pixel rows, bottom row first, one byte per DB
# line, its digits read as a binary number, then the address of TEXT0 for a
# start at 8000 hex. An assembler that needs a rewrite must refuse the
# listing as it is, and one that takes its start from the command line an
# org line.
#
# With --compare, the program around a listing the page wrote in the
# assembler's spelling must give the same bytes as the program around a
# second one, or around the bytes alone (a .bin) through the incbin line.
#
#   asm.sh ASSEMBLER TOOL PICTURE...   exit 0 passed, 1 failed, 77 not installed
#   asm.sh --compare ASSEMBLER LISTING OTHER   the same, OTHER a listing or a .bin
#   asm.sh --list                      names the assemblers, one a line
#   asm.sh --readme README.md          checks that the README gives each row
set -u
. "$(dirname "$0")/../lib.sh"

# The table, one row an assembler: the program it needs; the command that
# rewrites pic.txt to pic.inc, or nothing when it takes the listing as it
# is; the program around the listing: its origin line, its include line,
# and the directive for a 16-bit word; its file; the command that
# assembles it to prog.bin; and the line that takes in pic.bin as it is.
names=(pasmo z80asm gas-z80 ca65 xa 64tass dasm acme nasm yasm fasm)
byte='sed '\''s/ DB / .byte /'\'' pic.txt >pic.inc'
bsuffix='sed '\''s/%\([01]*\)/\1b/'\'' pic.txt >pic.inc'
declare -A prog rewrite org include word src cmd incbin
set_row() { prog[$1]=$2 rewrite[$1]=$3 org[$1]=$4 include[$1]=$5 word[$1]=$6 src[$1]=$7 cmd[$1]=$8 incbin[$1]=$9; }
set_row pasmo pasmo '' '	org 8000h' '	include "pic.txt"' '	dw' prog.asm 'pasmo --bin prog.asm prog.bin' '	incbin "pic.bin"'
set_row z80asm z80asm '' '	org 8000h' '	include "pic.txt"' '	dw' prog.asm 'z80asm -o prog.bin prog.asm' '	incbin "pic.bin"'
set_row gas-z80 z80-unknown-coff-as '' '' '	.include "pic.txt"' '	.dw' prog.s \
	'z80-unknown-coff-as -o prog.o prog.s && z80-unknown-coff-ld -Ttext 0x8000 --oformat binary -o prog.bin prog.o' '	.incbin "pic.bin"'
set_row ca65 cl65 "$byte" '' '	.include "pic.inc"' '	.word' prog.s 'cl65 -t none --start-addr 0x8000 -o prog.bin prog.s' '	.incbin "pic.bin"'
set_row xa xa "$byte" '	* = $8000' '#include "pic.inc"' '	.word' prog.s 'xa -o prog.bin prog.s' '	.bin 0,0,"pic.bin"'
set_row 64tass 64tass "$byte" '	* = $8000' '	.include "pic.inc"' '	.word' prog.s '64tass -b -o prog.bin prog.s' '	.binary "pic.bin"'
set_row dasm dasm "$byte" '	processor 6502
	org $8000' '	include "pic.inc"' '	.word' prog.s 'dasm prog.s -f3 -oprog.bin' '	incbin "pic.bin"'
set_row acme acme 'sed '\''s/ DB / !byte /'\'' pic.txt >pic.inc' '	* = $8000' '	!source "pic.inc"' '	!word' prog.s \
	'acme -f plain -o prog.bin prog.s' '	!binary "pic.bin"'
set_row nasm nasm "$bsuffix" '	org 8000h' '%include "pic.inc"' '	dw' prog.asm 'nasm -f bin -o prog.bin prog.asm' '	incbin "pic.bin"'
set_row yasm yasm "$bsuffix" '	org 8000h' '%include "pic.inc"' '	dw' prog.asm 'yasm -f bin -o prog.bin prog.asm' '	incbin "pic.bin"'
set_row fasm fasm "$bsuffix" '	org 8000h' "	include 'pic.inc'" '	dw' prog.asm 'fasm prog.asm prog.bin' "	file 'pic.bin'"

if [ "${1:-}" = --list ]; then
	printf '%s\n' "${names[@]}"
	exit 0
fi
# program ASSEMBLER [INCLUDE]: the program around the listing, as the
# README gives it; with INCLUDE for its include line.
program() {
	printf '%s\n' ${org[$1]:+"${org[$1]}"} "${2:-${include[$1]}}" "${word[$1]} TEXT0"
}

if [ "${1:-}" = --readme ]; then
	failed=0
	readme=$(<"$2")
	for a in "${names[@]}"; do
		for s in "${rewrite[$a]}" "${cmd[$a]}" "${incbin[$a]#	}"; do
			[ -z "$s" ] || grep -q -F -e "\`$s\`" "$2" || { echo "FAIL: $2 does not give, for $a: $s"; failed=1; }
		done
		# The program, a block of its own.
		block=$'```asm\n'$(program "$a")$'\n```'
		[[ $readme == *"$block"* ]] || { echo "FAIL: $2 does not give the program for $a:"; program "$a"; failed=1; }
	done
	exit $failed
fi
# With --compare: the programs, org line and LINE, in folders 1 and 2 of
# work, each with FILE under the name LINE takes it by, must assemble to the
# same bytes.
if [ "${1:-}" = --compare ] && [ $# = 4 ] && [ -n "${prog[$2]:-}" ]; then
	asm=$2
	command -v "${prog[$asm]}" >/dev/null || { echo "${prog[$asm]} is not installed"; exit 77; }
	workdir
	k=0
	for f in "$3" "$4"; do
		mkdir "$work/$((++k))"
		if [[ $f == *.bin ]]; then
			line=${incbin[$asm]}
			cp "$f" "$work/$k/pic.bin"
		else
			line=${include[$asm]}
			cp "$f" "$work/$k/pic.txt"
			cp "$f" "$work/$k/pic.inc"
		fi
		printf '%s\n' ${org[$asm]:+"${org[$asm]}"} "$line" >"$work/$k/${src[$asm]}"
		(cd "$work/$k" && eval "${cmd[$asm]}") >"$work/$k/asm.out" 2>&1 && [ -s "$work/$k/prog.bin" ] ||
			{ echo "FAIL: $asm: $(basename "$f"): $(cat "$work/$k/asm.out")"; exit 1; }
	done
	cmp "$work/1/prog.bin" "$work/2/prog.bin" || { echo "FAIL: $asm: $(basename "$3") and $(basename "$4") give other bytes"; exit 1; }
	echo "$asm: $(basename "$3") and $(basename "$4"): the same $(wc -c <"$work/1/prog.bin") bytes"
	exit 0
fi
if [ $# -lt 3 ] || [ -z "${prog[$1]:-}" ]; then
	echo "usage: asm.sh ASSEMBLER TOOL PICTURE... | asm.sh --compare ASSEMBLER LISTING OTHER | asm.sh --list | asm.sh --readme README.md" >&2
	exit 2
fi
asm=$1
command -v "${prog[$asm]}" >/dev/null || { echo "${prog[$asm]} is not installed"; exit 77; }
tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shift 2
workdir

# u32 FILE OFF: the little-endian 32-bit field at OFF.
u32() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }

# u16 FILE OFF: the little-endian 16-bit field at OFF.
u16() { od -An -tu2 -j "$2" -N 2 "$1" | tr -d ' '; }

# rows FILE: the bytes of the bottom ten pixel rows as the listing should
# pack them, then the address of TEXT0 as a little-endian word, as hex.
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
			text0 = 32768 + 9 * int((w + 7) / 8)
			printf "%02x\n%02x\n", text0 % 256, int(text0 / 256)
		}'
}

# assemble DIR [raw|org]: assembles prog in DIR from pic.txt there, as the
# table says; raw, with no rewrite, including pic.txt itself; org, with an
# org 8000h line first.
assemble() {
	(
		cd "$1" || exit 1
		local inc=${include[$asm]}
		if [ "${2:-}" = raw ]; then
			inc=${inc//pic.inc/pic.txt}
		elif [ -n "${rewrite[$asm]}" ]; then
			eval "${rewrite[$asm]}" || exit 1
		fi
		{
			[ "${2:-}" = org ] && printf '\torg 8000h\n'
			program "$asm" "$inc"
		} >"${src[$asm]}"
		eval "${cmd[$asm]}"
	) >"$1/asm.out" 2>&1 && [ -s "$1/prog.bin" ]
}

failed=0
k=0
for pic in "$@"; do
	name=pic$((++k)) # a name that fits DOS
	cp "$pic" "$work/$name.bmp"
	(cd "$work" && ${DBPIX_RUNNER:-} "$tool" "$name" "$name" >/dev/null) || { echo "FAIL: $name: tool failed"; failed=1; continue; }
	# DOS writes the names it creates in upper case.
	[ -f "$work/$name.txt" ] || mv "$work/${name^^}.TXT" "$work/$name.txt" 2>/dev/null
	mkdir "$work/$k"
	cp "$work/$name.txt" "$work/$k/pic.txt"
	if ! assemble "$work/$k"; then
		echo "FAIL: $(basename "$pic"): $asm: $(cat "$work/$k/asm.out")"
		failed=1
		continue
	fi
	# GNU as says the listing does not end in a line break.
	if [ "$asm" = gas-z80 ] && ! grep -q 'end of file not at end of a line' "$work/$k/asm.out"; then
		echo "FAIL: $(basename "$pic"): GNU as gives no warning: $(cat "$work/$k/asm.out")"
		failed=1
	fi
	od -An -v -tx1 "$work/$k/prog.bin" | tr -s ' ' '\n' | sed '/^$/d' >"$work/got"
	rows "$pic" >"$work/want"
	if ! cmp -s "$work/got" "$work/want"; then
		echo "FAIL: $(basename "$pic"): $asm: assembled bytes differ from the pixel rows"
		diff "$work/want" "$work/got"
		failed=1
	else
		echo "$(basename "$pic"): $asm: $(wc -l <"$work/want") bytes match"
	fi
	# What takes its start from the command line does not take an org line.
	if [ -z "${org[$asm]}" ]; then
		mkdir "$work/$k.org"
		cp "$work/$name.txt" "$work/$k.org/pic.txt"
		if assemble "$work/$k.org" org; then
			echo "FAIL: $(basename "$pic"): $asm takes org 8000h"
			failed=1
		fi
	fi
	# What needs a rewrite must not take the listing as it is.
	if [ -n "${rewrite[$asm]}" ]; then
		mkdir "$work/$k.raw"
		cp "$work/$name.txt" "$work/$k.raw/pic.txt"
		if assemble "$work/$k.raw" raw; then
			echo "FAIL: $(basename "$pic"): $asm takes the listing as it is"
			failed=1
		fi
	fi
done
exit $failed

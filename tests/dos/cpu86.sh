#!/usr/bin/env bash
# Runs DOS's .COM program on an emulated 8086 or 286, which it must refuse
# before anything else: "Needs a 386" on standard output and errorlevel 255.
#
#   cpu86.sh EMU BIOS TOOL   EMU an 8086tiny (tests/dos/8086tiny) built for one
#                            CPU, BIOS the image of boot86.cpp, 4096 bytes,
#                            which runs TOOL appended to it
set -u
[ $# = 3 ] || { echo "usage: cpu86.sh EMU BIOS TOOL" >&2; exit 2; }
[ "$(wc -c <"$2")" = 4096 ] || { echo "$2 is not 4096 bytes"; exit 1; }
. "$(dirname "$0")/../lib.sh"
workdir
cat "$2" "$3" >"$work/bios"
# A program that gets past the check runs 386 code as 8086 code, which may
# never end.
timeout 60 "$1" "$work/bios" /dev/null /dev/null </dev/null >"$work/out"
st=$?
[ $st = 0 ] || { echo "the emulator ended with status $st"; exit 1; }
printf 'Needs a 386\r\nerrorlevel 255\r\n' >"$work/want"
cmp -s "$work/out" "$work/want" || {
	echo "printed:"
	od -c "$work/out" | head -20
	exit 1
}

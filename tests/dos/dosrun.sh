#!/usr/bin/env bash
# Runs DOS programs in DOSBox, headless and with no sound.
#
#   dosrun.sh --batch DIR BAT   runs BAT with DIR as drive C: and its current
#                               folder, then ends DOSBox; BAT ends in EXIT
#   dosrun.sh TOOL ARG...       runs TOOL ARG... in the current folder, which
#                               becomes C:, as a runner: what it printed on
#                               standard output, its errorlevel as the status
#
# DBPIX_DOS_IMG=FILE mounts the floppy image FILE as A: first,
# DBPIX_DOS_SERIAL=PORT makes COM1 (AUX) a null modem that reads and writes
# the TCP port PORT on this machine,
# DBPIX_DOS_USER=NAME runs DOSBox as that user, when this runs as root, and
# DBPIX_DOS_LOW=N runs TOOL in a block of N paragraphs through the loader
# DBPIX_DOS_LOADER (tests/dos/lowmem.cpp).
set -u

# batch DIR BAT [MOUNT...]: runs BAT in DOSBox, the extra mounts first.
batch() {
	local dir=$1 bat=$2 conf home
	shift 2
	conf=$(mktemp)
	# DOSBox keeps its settings in a folder of its own below HOME.
	home=$(mktemp -d)
	chmod 777 "$home"
	# The fastest DOSBox can go; the programs' speed is not what is tested.
	printf '[cpu]\ncycles=max\n[mixer]\nnosound=true\n[sdl]\nusescancodes=false\n' >"$conf"
	[ -n "${DBPIX_DOS_SERIAL:-}" ] &&
		printf '[serial]\nserial1=nullmodem server:127.0.0.1 port:%s transparent:1\n' "$DBPIX_DOS_SERIAL" >>"$conf"
	local cmds=(-c "mount c \"$dir\"")
	[ -n "${DBPIX_DOS_IMG:-}" ] && cmds+=(-c "imgmount a \"$DBPIX_DOS_IMG\" -t floppy")
	cmds+=("$@" -c "c:" -c "$bat")
	local as=()
	if [ -n "${DBPIX_DOS_USER:-}" ] && [ "$(id -u)" = 0 ]; then
		as=(setpriv --reuid="$DBPIX_DOS_USER" --regid="$(id -g "$DBPIX_DOS_USER")" --clear-groups)
		chmod 644 "$conf"
	fi
	# In the caller's process group (--foreground), which dosbox.sh ends as
	# one when a run hangs.
	HOME=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --foreground 600 \
		"${as[@]}" dosbox -noconsole -conf "$conf" "${cmds[@]}" </dev/null >/dev/null 2>&1
	local st=$?
	rm -rf "$conf" "$home"
	return $st
}

if [ "${1:-}" = --batch ]; then
	batch "$2" "$3"
	exit
fi
[ $# -ge 1 ] || { echo "usage: dosrun.sh --batch DIR BAT | dosrun.sh TOOL ARG..." >&2; exit 2; }
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
. "$(dirname "$0")/../lib.sh"
workdir
io=$work
chmod 755 "$io"
# The program sits on D: and its output and errorlevel go to E:, so that the
# current folder holds only what the program leaves.
cp "$tool" "$io/PROG.COM"
mkdir -m 777 "$io/e"
load=
if [ -n "${DBPIX_DOS_LOW:-}" ]; then
	cp "$DBPIX_DOS_LOADER" "$io/LOAD.COM" || exit 125
	load="D:\\LOAD.COM $DBPIX_DOS_LOW "
fi
{
	printf '%sD:\\PROG.COM %s >E:\\OUT\r\n' "$load" "$*"
	for st in 255 254 253 252 251 250 249 248 1; do
		printf 'IF ERRORLEVEL %s GOTO L%s\r\n' $st $st
	done
	printf 'ECHO 0 >E:\\ST\r\nEXIT\r\n'
	for st in 255 254 253 252 251 250 249 248 1; do
		printf ':L%s\r\nECHO %s >E:\\ST\r\nEXIT\r\n' $st $st
	done
} >"$io/e/RUN.BAT"
batch "$PWD" 'E:\RUN.BAT' -c "mount d \"$io\"" -c "mount e \"$io/e\"" || exit 125
cat "$io/e/OUT" 2>/dev/null
st=$(tr -d '\r\n ' <"$io/e/ST" 2>/dev/null) || exit 125
exit "$st"

#!/usr/bin/env bash
# Runs the end-to-end cases against DBPIX.COM in DOSBox, all in one start:
# e2e.sh sets each case up in DIR and adds its run to the batch file, DOSBox
# runs the batch, and each case is then checked by e2e.sh on its own.
#
#   dosbox.sh TOOL DIR   exit 0 when DOSBox ran the batch to its end
set -u
here=$(cd "$(dirname "$0")" && pwd)
dir=$2
rm -rf "$dir"
mkdir -p "$dir/c"
cp "$1" "$dir/c/DBPIX.COM"
# The fault_* cases run the tool through FAULT.COM (faultdos.cpp).
if [ -n "${DBPIX_DOS_FAULT:-}" ]; then cp "$DBPIX_DOS_FAULT" "$dir/c/FAULT.COM" || exit 1; fi
k=0
for c in $(bash "$here/../e2e.sh" --list | grep -v '^dos_'); do
	DBPIX_HOST=dos DBPIX_BATCH=$dir bash "$here/../e2e.sh" --prepare "$c" $((++k)) >/dev/null
	st=$?
	[ $st = 0 ] || [ $st = 77 ] || { echo "cannot set up $c"; exit 1; }
done
printf 'ECHO done >\\DONE\r\nEXIT\r\n' >>"$dir/c/RUN.BAT"
bash "$here/dosrun.sh" --batch "$dir/c" RUN.BAT
[ -f "$dir/c/DONE" ] || { echo "DOSBox did not finish the batch"; exit 1; }

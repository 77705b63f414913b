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
cases=()
for c in $(bash "$here/../e2e.sh" --list | grep -v '^dos_'); do
	DBPIX_HOST=dos DBPIX_BATCH=$dir bash "$here/../e2e.sh" --prepare "$c" $((++k)) >/dev/null
	st=$?
	[ $st = 0 ] || [ $st = 77 ] || { echo "cannot set up $c"; exit 1; }
	[ $st = 0 ] && cases+=("$(printf %03d $k) $c")
done
printf 'ECHO done >\\DONE\r\nEXIT\r\n' >>"$dir/c/RUN.BAT"

# Each case's run leaves K<n>.OUT as it starts and K<n>.ST as it ends. A run
# that leaves nothing new for a minute waits for what never comes (DOSBox
# gives the tool a keyboard, which no one types on): DOSBox is ended then,
# and the case named, not left to the batch's ten minutes.
stall=60
setsid bash "$here/dosrun.sh" --batch "$dir/c" RUN.BAT &
dosbox=$!
seen=-1 still=0
while kill -0 $dosbox 2>/dev/null; do
	n=$(find "$dir/c" -maxdepth 1 -name 'K*.OUT' -o -maxdepth 1 -name 'K*.ST' | wc -l)
	if [ "$n" != "$seen" ]; then
		seen=$n still=0
	elif [ $((++still)) -ge "$stall" ]; then
		kill -- -$dosbox 2>/dev/null
		wait $dosbox 2>/dev/null
		for e in "${cases[@]}"; do
			[ -f "$dir/c/K${e%% *}.ST" ] || { echo "DOSBox ended: ${e#* } made no progress in $stall s"; break; }
		done
		exit 1
	fi
	sleep 1
done
wait $dosbox
[ -f "$dir/c/DONE" ] || { echo "DOSBox did not finish the batch"; exit 1; }

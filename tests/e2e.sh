#!/usr/bin/env bash
# End-to-end cases for the built tool. Each case runs it in a scratch folder
# of its own and compares all it leaves: standard output, standard error
# (always empty), the exit status, and every file and link in the folder.
#
#   e2e.sh TOOL CASE   runs one case: exit 0 passed, 1 failed, 77 skipped
#   e2e.sh --list      names the cases, one a line
#
# DBPIX_RUNNER, when set, goes before TOOL: wine for a Windows build, qemu
# for another CPU, dos/dosrun.sh for DOS, node for the WebAssembly module, whose
# TOOL is the dbpix.mjs beside it; each sees the same folder.
#
# DBPIX_HOST=windows is Windows, under Wine. DBPIX_HOST=dos is DOS: the
# console ends its lines in CR LF, the names DOS creates are upper case, the
# cases named in nodos are skipped and those named dos_* run. DBPIX_BATCH=DIR
# runs many cases in one DOSBox start (dos/dosbox.sh): first each case is set up
# in DIR, its run added to the batch file, and what it wants saved, with
#   e2e.sh --prepare CASE K   K a number of up to three digits
# then, after the batch, e2e.sh TOOL CASE checks what its run left.
# DBPIX_DOS_LOADER names LOWMEM.COM (tests/dos/lowmem.cpp), through which the
# dos_memory cases run the tool in less memory than DOS would give it.
#
# The fault_* cases run the tool with the library DBPIX_FAULTLIB preloaded
# (faultio.cpp), or under libfiu's fiu-run, or on DOS through DBPIX_DOS_FAULT,
# FAULT.COM (dos/faultdos.cpp); where none can reach the tool's file calls they
# skip, with DBPIX_NOFAULT as the reason.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
usage='Needs parameters Input file (without .bmp), output file (without .txt)'

# bin HEX...: the bytes given in hex.
bin() {
	local h
	for h in "$@"; do printf "\\x$h"; done
}

# le16 N, le32 N: N as little-endian hex bytes.
le16() { printf '%02x %02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '%s %s' "$(le16 $(($1 & 65535)))" "$(le16 $(($1 >> 16 & 65535)))"; }

# header W OFF: the 54-byte header of an 8-bit picture W wide and 10 high
# whose pixels start at OFF.
header() {
	printf BM
	bin $(le32 0) 00 00 00 00 $(le32 "$2") $(le32 40) $(le32 "$1") $(le32 10) 01 00 08 00
	head -c 24 /dev/zero
}

# labels: the listing of a picture with no columns.
labels() {
	local y
	for y in 9 8 7 6 5 4 3 2 1 0; do printf '\r\nTEXT%d:' $y; done
}

# rows W DIGITS: the listing of ten rows of W columns, given their digits in
# the order they are read.
rows() {
	local y x k=0
	for y in 9 8 7 6 5 4 3 2 1 0; do
		printf '\r\nTEXT%d:' $y
		for ((x = 0; x < $1; x++, k++)); do
			((x % 8 == 0)) && printf '\r\n    DB %%'
			printf %s "${2:k:1}"
		done
	done
}

# digits: the digit of each byte on standard input.
digits() { od -An -v -tu1 | tr -s ' ' '\n' | awk 'NF { printf($1 == 0 ? "0" : "1") }'; }

# blank W: the listing of ten rows of W clear pixels, W a multiple of 8 less 1;
# rows, a digit at a time, would take minutes at the largest width.
blank() {
	local y x
	for y in 9 8 7 6 5 4 3 2 1 0; do
		printf '\r\nTEXT%d:' $y
		for ((x = 0; x < $1 / 8; x++)); do printf '\r\n    DB %%00000000'; done
		printf '\r\n    DB %%0000000'
	done
}

# ones N, zeros N: N digits 1, N digits 0.
ones() { head -c "$1" /dev/zero | tr '\0' 1; }
zeros() { head -c "$1" /dev/zero | tr '\0' 0; }

# put NAME: a file in the scratch folder, its bytes from standard input.
# NAME is opened relative to the folder, so that it may take all of a path's
# 4095 bytes.
put() { (cd "$scratch" && cat >"$1"); }

# manifest: every entry of the scratch folder with what it holds.
manifest() {
	(cd "$scratch" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r f; do
		g=${f#./} # a name may be as long as a path, without ./
		if [ -L "$g" ]; then
			echo "$f -> $(readlink "$g")"
		elif [ -f "$g" ]; then
			echo "$f $(cksum <"$g")"
		else
			echo "$f dir"
		fi
	done)
}

# run ARG...: runs the tool once in the scratch folder, the command in the
# array pre before it; in a batch, adds the run to the batch file, through
# the DOS command via when it is set, which leaves the output and the
# errorlevel beside the folder. With limit set, a run still going after that
# many seconds is ended, and the case fails saying so.
pre=()
via=
runs=0
limit=
run() {
	before=$(manifest)
	if [ -z "${DBPIX_BATCH:-}" ]; then
		local cap=()
		[ -n "$limit" ] && cap=(timeout -k 5 "$limit")
		(cd "$scratch" && "${cap[@]}" "${pre[@]}" ${DBPIX_RUNNER:-} "$tool" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null)
		status=$?
		if [ -n "$limit" ] && { [ $status = 124 ] || [ $status = 137 ]; }; then
			fail "the run did not end in $limit s: the tool waits for what never comes"
		fi
		[ "${DBPIX_HOST:-}" = dos ] && lower
		return
	fi
	# A case may run the tool more than once: each run's labels are its own.
	local k=K$num l=K$num$((++runs))
	{
		printf 'CD \\%s\r\n%sC:\\DBPIX.COM %s >..\\%s.OUT\r\n' $k "$via" "$*" $k
		printf 'IF ERRORLEVEL 255 GOTO %sA\r\nIF ERRORLEVEL 254 GOTO %sB\r\n' $l $l
		printf 'IF ERRORLEVEL 1 GOTO %sC\r\nECHO 0 >..\\%s.ST\r\nGOTO %sZ\r\n' $l $k $l
		printf ':%sA\r\nECHO 255 >..\\%s.ST\r\nGOTO %sZ\r\n' $l $k $l
		printf ':%sB\r\nECHO 254 >..\\%s.ST\r\nGOTO %sZ\r\n' $l $k $l
		printf ':%sC\r\nECHO other >..\\%s.ST\r\n:%sZ\r\n' $l $k $l
	} >>"$DBPIX_BATCH/c/RUN.BAT"
}

# lower: DOS makes the names it creates upper case; they are compared as
# the lower-case names that the cases give.
lower() {
	(cd "$scratch" && find . -mindepth 1 -depth -name '*[A-Z]*' | while IFS= read -r f; do
		mv "$f" "$(dirname "$f")/$(basename "$f" | tr A-Z a-z)"
	done)
}

# want NAME [CMD ARG...]: the file the run must leave, holding what CMD
# prints, or nothing.
want() {
	wanted+=("./$1")
	shift
	"${@:-true}" >"$work/want.${#wanted[@]}"
}

# gone NAME: a file the run must not leave.
gone() { wanted+=("./$1"); }

# part NAME CMD ARG...: the file the run must leave, holding the start of
# what CMD prints but not all of it: a listing cut short by a failure.
part() {
	want "$@"
	cut[${#wanted[@]}]=1
}
cut=()

# expect STATUS LINE...: the exit status and the lines on standard output,
# then the files: each named by want or gone as told, all others as before.
# A batch case saves all this for its check instead.
expect() {
	if [ -n "$prepare" ]; then
		declare -p before wanted cut >"$work/state"
		printf '%q ' expect "$@" >>"$work/state"
		return
	fi
	local st=$1 i f
	shift
	[ "$status" = "$st" ] || fail "exit status $status, want $st"
	if [ $# -gt 0 ]; then printf "%s$eol" "$@"; fi >"$work/wantout"
	cmp -s "$work/stdout" "$work/wantout" || fail "standard output:" "$(diff "$work/wantout" "$work/stdout")"
	[ -s "$work/stderr" ] && fail "standard error: $(cat "$work/stderr")"
	# Relative to the folder, so that a name may be as long as a path.
	cd "$scratch" || exit 1
	for i in "${!wanted[@]}"; do
		f=${wanted[i]#./}
		local w=$work/want.$((i + 1))
		if [ -f "$w" ]; then
			if [ ! -f "$f" ] || [ -L "$f" ]; then
				fail "${wanted[i]} missing"
			elif [ -n "${cut[i + 1]:-}" ]; then
				[ "$(wc -c <"$f")" -lt "$(wc -c <"$w")" ] || fail "${wanted[i]} is not cut short"
				cmp -s "$f" "$w" -n "$(wc -c <"$f")" ||
					fail "${wanted[i]} is not the start of the listing: $(cmp "$f" "$w" 2>&1)"
			elif ! cmp -s "$f" "$w"; then
				fail "${wanted[i]} differs: $(cmp "$f" "$w" 2>&1)"
			fi
		elif [ -e "$f" ]; then
			fail "${wanted[i]} left behind"
		fi
	done
	cd "$work" || exit 1
	local after
	after=$(manifest)
	for f in "${wanted[@]}"; do
		before=$(grep -v -F "$f " <<<"$before" || true)
		after=$(grep -v -F "$f " <<<"$after" || true)
	done
	[ "$before" = "$after" ] || fail "other files changed:" "$(diff <(echo "$before") <(echo "$after"))"
}

# The cases. Names start with t_; each sets up the folder, runs the tool and
# says what it wants.

t_usage_none() {
	run
	expect 0 "$usage"
}

t_usage_one() {
	header 16 54 | put pic.bmp
	run pic
	expect 0 "$usage"
}

t_usage_three() {
	header 16 54 | put pic.bmp
	run pic out more
	gone out.txt
	expect 0 "$usage"
}

# Forty arguments, far more than the tool keeps.
t_usage_many() {
	header 16 54 | put pic.bmp
	run pic out $(seq 3 40)
	gone out.txt
	expect 0 "$usage"
}

t_usage_help() {
	run --help
	expect 0 "$usage"
}

t_dash_is_a_name() {
	{
		header 8 54
		bin 01 00 00 01 ff 00 00 80
	} | put -x.bmp
	run -x y
	want y.txt rows 8 10011001$(ones 72)
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
}

t_missing_input() {
	printf 'keep me' | put out.txt
	run pic out
	expect 255 "File not found"
}

t_missing_input_no_output() {
	run pic out
	gone out.txt
	expect 255 "File not found"
}

t_input_is_folder() {
	mkdir "$scratch/pic.bmp"
	run pic out
	gone out.txt
	expect 255 "File not found"
}

t_output_in_missing_folder() {
	header 16 54 | put pic.bmp
	run pic nodir/out
	expect 255 "Write protected!"
}

t_output_is_folder() {
	header 16 54 | put pic.bmp
	mkdir "$scratch/out.txt"
	run pic out
	expect 255 "Write protected!"
}

# notbitmap: converts the input on standard input, which must be refused
# and leave an empty listing.
notbitmap() {
	put pic.bmp
	run pic out
	want out.txt
	expect 254 "Not a bitmap"
}

t_not_bitmap_second_byte() { notbitmap < <(printf BX); }
t_not_bitmap_first_byte() { notbitmap < <(printf XM); }
t_not_bitmap_lowercase() { notbitmap < <(header 16 54 | tr B b); }
t_empty_input() { notbitmap </dev/null; }
t_one_byte_input() { notbitmap < <(printf B); }
t_input_all_zeros() { notbitmap < <(head -c 100 /dev/zero); }

t_not_bitmap_empties_output() {
	printf 'old listing' | put out.txt
	notbitmap < <(printf BX)
}

t_input_is_link_to_dev_zero() {
	ln -s /dev/zero "$scratch/pic.bmp"
	run pic out
	want out.txt
	expect 254 "Not a bitmap"
}

# A picture that opens but cannot be read: the tool's own memory, which
# gives an error at offset 0, where nothing is mapped.
t_input_read_fails() {
	ln -s /proc/self/mem "$scratch/pic.bmp"
	run pic out
	want out.txt
	expect 255 "Read error"
}

# nocolumns WIDTH OFFSET: converts the input on standard input, which must
# report WIDTH and OFFSET and give the ten labels alone.
nocolumns() {
	put pic.bmp
	run pic out
	want out.txt labels
	expect 0 "Image is $1 pixels wide" "Offset is $2 bytes"
}

# Bytes past the end read as -1: a missing high byte gives FF00 hex, a
# missing low byte FFFF.
t_only_signature() { nocolumns -1 -1 < <(printf BM); }
t_header_ends_in_offset() { nocolumns -1 -202 < <(header 16 54 | head -c 11); }
t_header_ends_before_width() { nocolumns -1 1078 < <(header 16 1078 | head -c 12); }
t_header_ends_in_width() { nocolumns -240 1078 < <(header 16 1078 | head -c 19); }
t_width_zero() { nocolumns 0 54 < <(header 0 54); }
t_width_32768() { nocolumns -32768 54 < <(header 32768 54); }
t_width_65535() { nocolumns -1 54 < <(header 65535 54); }

# Only the low 16 bits of the 32-bit fields count.
t_width_high_bits_ignored() {
	{
		header 65544 54
		bin 00 00 00 00 00 00 00 00 ff 01 02 03 04 05 06 07
	} | put pic.bmp
	run pic out
	want out.txt rows 8 00000000$(ones 72)
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
}

# The example rows: the input ends after twelve pixels, so all the rest are 1.
t_example_ends_early() {
	{
		header 12 54
		bin 00 05 05 00 ff 00 00 00 01 01 00 01
	} | put pic.bmp
	run pic out
	want out.txt rows 12 011010001101$(ones 108)
	expect 0 "Image is 12 pixels wide" "Offset is 54 bytes"
}

# CR, LF and the DOS end-of-file byte are pixels like any other.
t_binary_read() {
	{
		header 4 54
		bin 0d 0a 1a 00 00 0d 0a 00 1a 1a 1a 1a ff 00 ff 00 00 00 00 00
		bin 0a 0d 0a 0d 00 00 00 00 01 02 03 04 00 0a 00 0d 1a 00 00 1a
	} | put pic.bmp
	run pic out
	want out.txt rows 4 1110011011111010000011110000111101011001
	expect 0 "Image is 4 pixels wide" "Offset is 54 bytes"
}

t_offset_past_end() {
	header 9 5000 | put pic.bmp
	run pic out
	want out.txt rows 9 "$(ones 90)"
	expect 0 "Image is 9 pixels wide" "Offset is 5000 bytes"
}

# Offset 0: the header itself is read as pixels.
t_offset_zero() {
	header 8 0 | put pic.bmp
	run pic out
	want out.txt rows 8 "$(header 8 0 | digits)$(ones 26)"
	expect 0 "Image is 8 pixels wide" "Offset is 0 bytes"
}

# An offset field of 32768 or more prints negative but is sought as stored.
t_offset_negative() {
	{
		header 8 40000
		head -c $((40000 - 54)) /dev/zero
		bin 01 00 00 00 00 00 00 80
		head -c 72 /dev/zero
	} | put pic.bmp
	run pic out
	want out.txt rows 8 10000001$(zeros 72)
	expect 0 "Image is 8 pixels wide" "Offset is -25536 bytes"
}

t_output_emptied_and_rewritten() {
	header 0 54 | put pic.bmp
	ones 5000 | put out.txt
	run pic out
	want out.txt labels
	expect 0 "Image is 0 pixels wide" "Offset is 54 bytes"
}

# names IN OUT: converts a picture with no columns named IN.bmp to OUT.txt.
names() {
	header 0 54 | put "$1.bmp"
	run "$1" "$2"
	want "$2.txt" labels
	expect 0 "Image is 0 pixels wide" "Offset is 54 bytes"
}

t_same_name_in_and_out() { names pic pic; }
t_names_seven_chars() { names abcdefg outname; }
t_names_long() { names "$(printf 'a%.0s' {1..200})" "$(printf 'b%.0s' {1..200})"; }
t_names_empty() { names "" ""; }
t_names_with_space() { names "My Pic" "My Out"; }

# Names beyond any one code page: Windows must open them by their wide names.
t_names_unicode() { names 字 出; }

t_input_name_too_long() {
	run "$(printf 'a%.0s' {1..4000})" out
	gone out.txt
	expect 255 "File not found"
}

t_output_name_too_long() {
	header 0 54 | put pic.bmp
	run pic "$(printf 'b%.0s' {1..4000})"
	expect 255 "Write protected!"
}

# An argument of 100000 bytes, past any name a host holds and near the most
# Linux passes: refused as ever, and kept to the room the tool has for it.
t_output_name_far_too_long() {
	[ "${DBPIX_HOST:-}" = windows ] && {
		echo "a Windows command line holds 32767 characters; output_name_too_long tries 4000"
		exit 77
	}
	header 0 54 | put pic.bmp
	run pic "$(head -c 100000 /dev/zero | tr '\0' b)"
	expect 255 "Write protected!"
}

# A name, its extension included, may take 4095 bytes, all that a path may
# hold on Linux; one byte more the tool refuses itself, without trying to
# open it (where the fault injector can see the opens).
# deep LEN EXT: makes nested folders in the scratch folder, each name of 199
# bytes, and prints a name below them that with EXT is LEN bytes long.
deep() {
	local p= c
	c=$(printf 'd%.0s' {1..199})
	while (($1 - ${#p} > 200)); do p+=$c/; done
	(cd "$scratch" && mkdir -p "$p") || fail "cannot make the folders"
	printf '%s%s' "$p" "$(printf 'f%.0s' $(seq $(($1 - ${#p} - ${#2}))))"
}

# longest: skips a host that cannot hold such a path, or runs the tool under
# the fault injector, which writes down every name the tool opens.
longest() {
	case ${DBPIX_HOST:-} in
	windows)
		echo "Wine opens a file through its prefix's dosdevices folder, and that Unix path," \
			"the prefix's and the scratch folder's before the name, must fit in 4095 bytes;" \
			"names_2000 tries a long name"
		exit 77
		;;
	esac
	[ -n "${DBPIX_FAULTLIB:-}" ] && pre=(env "LD_PRELOAD=$DBPIX_FAULTLIB" "DBPIX_OPENLOG=$work/opened")
}

# opened NAME...: the names the tool opened, where the fault injector saw.
opened() {
	[ -n "${DBPIX_FAULTLIB:-}" ] || return 0
	[ "$(cat "$work/opened" 2>/dev/null)" = "$(printf '%s\n' "$@" | grep .)" ] ||
		fail "opened $(cat "$work/opened" 2>/dev/null), want $*"
}

# deepnames LEN: converts a picture whose name, .bmp included, is LEN bytes,
# down a path of folders, to a listing whose name is as long.
deepnames() {
	local b o
	b=$(deep "$1" .bmp)
	o=${b%?}g
	{
		header 8 54
		bin ff 00 ff 00 ff 00 ff 00
	} | put "$b.bmp"
	run "$b" "$o"
	want "$o.txt" rows 8 10101010$(ones 72)
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
}

# Past the 259 characters of an old Windows path, which the manifest lifts,
# and far past them, but short of where Wine gives up (longest says why).
t_names_300() { deepnames 300; }
t_names_2000() { deepnames 2000; }

t_input_name_longest() {
	longest
	local b
	b=$(deep 4095 .bmp)
	header 0 54 | put "$b.bmp"
	run "$b" out
	want out.txt labels
	expect 0 "Image is 0 pixels wide" "Offset is 54 bytes"
	opened "$b.bmp" out.txt
}

t_input_name_one_byte_more() {
	longest
	local b
	b=$(deep 4096 .bmp)
	# The name is too long to open from here, but not from its folder.
	header 0 54 | (cd "$scratch/${b%/*}" && cat >"${b##*/}.bmp")
	run "$b" out
	gone out.txt
	expect 255 "File not found"
	opened
}

t_output_name_longest() {
	longest
	local b
	b=$(deep 4095 .txt)
	header 0 54 | put pic.bmp
	run pic "$b"
	want "$b.txt" labels
	expect 0 "Image is 0 pixels wide" "Offset is 54 bytes"
	opened pic.bmp "$b.txt"
}

t_output_name_one_byte_more() {
	longest
	local b
	b=$(deep 4096 .txt)
	header 0 54 | put pic.bmp
	run pic "$b"
	expect 255 "Write protected!"
	opened pic.bmp
}

# A wildcard in a name is part of the name, never a pattern for the runtime
# to expand: a* reads a*.bmp. Windows and DOS cannot hold such a file, so
# there it is not found. Expanded here, a* would be ab and ab.bmp, three
# arguments, and a? would be ab, another picture.
# wildcard NAME: converts NAME, a name with a wildcard.
wildcard() {
	{
		header 16 54
		pattern 160
	} | put ab.bmp
	printf 'not a picture' | put ab
	case ${DBPIX_HOST:-} in
	windows | dos)
		run "$1" out
		gone out.txt
		expect 255 "File not found"
		return
		;;
	esac
	{
		header 8 54
		bin ff 00 ff 00 ff 00 ff 00
	} | put "$1.bmp"
	run "$1" out
	want out.txt rows 8 10101010$(ones 72)
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
}
t_name_star_not_expanded() { wildcard 'a*'; }
t_name_question_not_expanded() { wildcard 'a?'; }

# The listing is made as any tool makes a file: readable and writable by
# all, less the umask. Root may write any file, so as root the run drops to
# nobody, in a folder that nobody owns.
# made MASK MODE: converts with the umask MASK; the listing must have the
# mode MODE, and its owner must be able to read it and write it again.
made() {
	if [ "${DBPIX_HOST:-}" = windows ]; then
		echo "Windows files have no Unix mode; output_written_twice writes one again"
		exit 77
	fi
	local as=() old
	if [ "$(id -u)" = 0 ]; then
		command -v setpriv >/dev/null || { echo "setpriv is not installed (util-linux)"; exit 77; }
		as=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
		chmod 755 "$work"
		chown nobody "$scratch"
	fi
	{
		header 8 54
		bin 01 00 00 01 ff 00 00 80
	} | put pic.bmp
	pre=("${as[@]}")
	old=$(umask)
	umask "$1"
	run pic out
	umask "$old"
	pre=()
	want out.txt rows 8 10011001$(ones 72)
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
	local m
	m=$(stat -c %a "$scratch/out.txt")
	[ "$m" = "$2" ] || fail "out.txt has mode $m, want $2"
	(cd "$scratch" && "${as[@]}" sh -c 'cat out.txt >/dev/null && : >>out.txt') ||
		fail "the listing's owner cannot read it and write it again"
}
t_listing_mode_umask_022() { made 022 644; }
t_listing_mode_umask_077() { made 077 600; }
t_listing_mode_umask_002() { made 002 664; }
t_listing_mode_umask_000() { made 000 666; }

# A second run writes the listing of the first again, which is not made
# read-only.
t_output_written_twice() {
	{
		header 8 54
		bin 01 00 00 01 ff 00 00 80
	} | put pic.bmp
	header 0 54 | put pic2.bmp
	run pic out
	want out.txt rows 8 10011001$(ones 72)
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
	wanted=()
	run pic2 out
	want out.txt labels
	expect 0 "Image is 0 pixels wide" "Offset is 54 bytes"
	# Root may write a read-only file; Wine shows the read-only attribute
	# as a file without write permission.
	if [ "${DBPIX_HOST:-}" = windows ] && [[ $(stat -c %A "$scratch/out.txt") != ??w* ]]; then
		fail "the listing is read-only"
	fi
}

t_names_unchanged() {
	header 0 54 | put "My Pic.bmp.bmp"
	header 8 54 | put "My Pic.bmp"
	run "My Pic.bmp" "Out.TXT"
	want "Out.TXT.txt" labels
	expect 0 "Image is 0 pixels wide" "Offset is 54 bytes"
}

t_full_disk_at_close() {
	header 0 54 | put pic.bmp
	ln -s /dev/full "$scratch/out.txt"
	run pic out
	expect 255 "Image is 0 pixels wide" "Offset is 54 bytes" "Write error"
}

t_full_disk_part_way() {
	header 32767 54 | put pic.bmp
	ln -s /dev/full "$scratch/out.txt"
	run pic out
	expect 255 "Image is 32767 pixels wide" "Offset is 54 bytes" "Write error"
}

t_largest() {
	{
		header 32767 54
		head -c 327670 /dev/zero
	} | put pic.bmp
	run pic out
	want out.txt blank 32767
	expect 0 "Image is 32767 pixels wide" "Offset is 54 bytes"
}

# Failures made to happen in the host's own file calls. The fault injector,
# faultio.cpp, counts only the calls on the tool's files: read 1 is the
# header, read 2 the first pixels, close 2 the listing's, and write 1 the
# listing's first.

# fault RULES ARG...: runs the tool with the fault injector's RULES; on DOS
# through FAULT.COM (tests/dos/faultdos.cpp), each error the DOS code of its kind:
# a failed read 1Eh, a failed write 1Dh, a refused one 5, a failed close 6.
fault() {
	local r=$1
	shift
	if [ "${DBPIX_HOST:-}" = dos ]; then
		r=$(sed -e 's/\(read+\{0,1\}[@%][0-9]*\)=EIO/\1=1E/g' \
			-e 's/\(write+\{0,1\}[@%][0-9]*\)=EIO/\1=1D/g' -e 's/=ENOSPC/=5/g' \
			-e 's/\(close+\{0,1\}[@%][0-9]*\)=EIO/\1=6/g' <<<"$r")
		via="C:\\FAULT.COM ${r//%/%%} " # a batch file takes % for its own
		run "$@"
		via=
		return
	fi
	pre=(env "LD_PRELOAD=$DBPIX_FAULTLIB" "DBPIX_FAULT=$r")
	run "$@"
	pre=()
}

# fiu COMMAND ARG...: runs the tool under libfiu's POSIX preload, its failure
# points set by COMMAND; its random choices are the same every time.
fiu() {
	local c=$1
	shift
	command -v fiu-run >/dev/null || { echo "fiu-run is not installed (fiu-utils)"; exit 77; }
	pre=(env FIU_PRNG_SEED=1 fiu-run -x -f "" -c "$c")
	run "$@"
	pre=()
}

# pattern N: N pixel bytes, clear and set in a run of 13 that no row or
# read lines up with.
pattern() {
	local k
	for ((k = 0; k < $1 / 13 + 1; k++)); do bin 00 01 00 00 ff 00 02 00 00 00 03 00 00; done | head -c "$1"
}

# listing W: the listing of ten rows of W columns, their digits on standard
# input in the order they are read; quicker than rows for a wide picture.
listing() {
	awk -v w="$1" '{
		k = 1
		for (y = 9; y >= 0; y--) {
			printf "\r\nTEXT%d:", y
			for (x = 0; x < w; x += 8) {
				printf "\r\n    DB %%%s", substr($0, k, w - x < 8 ? w - x : 8)
				k += w - x < 8 ? w - x : 8
			}
		}
	}'
}

# wide: a picture 4100 pixels wide, two reads a row, whose listing takes
# several writes.
wide() {
	header 4100 54
	pattern 41000
}
wantwide() { want out.txt eval 'wide | tail -c +55 | digits | listing 4100'; }
partwide() { part out.txt eval 'wide | tail -c +55 | digits | listing 4100'; }
widelines=("Image is 4100 pixels wide" "Offset is 54 bytes")

# A listing that cannot be closed may not have reached the disk; it is all
# written before the close.
t_fault_close_fails() {
	cp "$here/fixtures/glyph12.bmp" "$scratch/pic.bmp"
	fiu "enable name=posix/io/oc/close,failinfo=5" pic out
	want out.txt cat "$here/fixtures/glyph12.txt"
	expect 255 "Image is 12 pixels wide" "Offset is 1078 bytes" "Write error"
}

# stops CALL N ERR LINE: the Nth CALL of the wide picture's run fails, once,
# with ERR, or as ERR says when it holds more rules; the listing stops
# there, never with a hole, and LINE says why.
stops() {
	wide | put pic.bmp
	fault "$1@$2=$3" pic out
	partwide
	expect 255 "${widelines[@]}" "$4"
}

# survives INJECTOR RULES: the wide picture's run under fault or fiu with
# RULES; the calls are made again or finished, and the listing is whole.
survives() {
	wide | put pic.bmp
	"$1" "$2" pic out
	wantwide
	expect 0 "${widelines[@]}"
}

# One write that fails and the next that would succeed.
t_fault_first_write_fails() { stops write 1 ENOSPC "Write error"; }
t_fault_write_fails_part_way() { stops write 3 EIO "Write error"; }
# The listing of wide takes ten writes; with fewer, this case would find no
# failure and fail itself.
t_fault_last_write_fails() { stops write 10 EIO "Write error"; }

# Reads and writes that move less than asked, on the listing and the
# console alike.
t_fault_short_reads() { survives fiu "enable name=posix/io/rw/read/reduce"; }
t_fault_short_writes() { survives fiu "enable name=posix/io/rw/write/reduce"; }

# A read that fails is no end of the file: the run stops and says so; what
# was converted before it may be left.
t_fault_read_error_in_header() {
	wide | put pic.bmp
	fiu "enable name=posix/io/rw/read,failinfo=5" pic out
	want out.txt
	expect 255 "Read error"
}
# A file that can seek and whose seek fails is never read forward instead.
t_fault_seek_fails() {
	wide | put pic.bmp
	fault "seek@1=EIO" pic out
	want out.txt
	expect 255 "${widelines[@]}" "Read error"
}
t_fault_read_error_first_pixels() { stops read 2 EIO "Read error"; }
t_fault_read_error_part_way() { stops read 15 EIO "Read error"; }
t_fault_read_error_last_pixels() { stops read 21 EIO "Read error"; }

# A call that a signal cuts short before it moves a byte is made again:
# here the first try of every one.
t_fault_interrupted_reads() { survives fault "read%2=EINTR"; }
t_fault_interrupted_writes() { survives fault "write%2=EINTR"; }

# The same failures through the fault injector alone, which DOS has too.
t_fault_close_fails_once() {
	cp "$here/fixtures/glyph12.bmp" "$scratch/pic.bmp"
	fault close@2=EIO pic out
	want out.txt cat "$here/fixtures/glyph12.txt"
	expect 255 "Image is 12 pixels wide" "Offset is 1078 bytes" "Write error"
}
t_fault_read_error_header_once() {
	wide | put pic.bmp
	fault read@1=EIO pic out
	want out.txt
	expect 255 "Read error"
}
t_fault_short_reads_each() { survives fault "read%1=short"; }
t_fault_short_writes_each() { survives fault "write%1=short"; }
# The console's too.
t_fault_short_writes_console() { survives fault "write+%1=short"; }

# A write that fails after one that fell short, and then writes that would
# succeed: what came before the failure is never written again.
t_fault_write_fails_after_short() { stops write 1 short,write@2=EIO "Write error"; }

# Pictures written by real image tools (fixtures/make.sh).
# fixture FILE WIDTH OFFSET: converts FILE with its listing in fixtures/.
fixture() {
	cp "$1" "$scratch/pic.bmp" # a name that fits DOS
	run pic out
	want out.txt cat "$here/fixtures/$(basename "$1" .bmp).txt"
	expect 0 "Image is $2 pixels wide" "Offset is $3 bytes"
}

t_netpbm_example() { fixture "$here/../examples/glyph.bmp" 16 1078; }
t_netpbm_os2_header() { fixture "$here/fixtures/glyph-os2.bmp" 16 794; }
t_netpbm_padded_rows() { fixture "$here/fixtures/glyph13.bmp" 13 1078; }
t_imagemagick_padded_rows() { fixture "$here/fixtures/plasma13.bmp" 13 1078; }
t_netpbm_width12() { fixture "$here/fixtures/glyph12.bmp" 12 1078; }

# A picture from a pipe, which cannot seek: pic.bmp a FIFO that a writer
# feeds. The pixels are read forward to; those that begin inside the 20
# bytes of the header already read cannot be.
# fifo CMD ARG...: converts what CMD prints, written into the FIFO pic.bmp.
# A tool that keeps reading past the writer's end, or never opens the FIFO,
# would wait for ever: a run is given a minute, many times what any host
# (DOSBox's start included) takes on a busy machine.
fifo() {
	mkfifo "$scratch/pic.bmp" || fail "mkfifo"
	"$@" >"$scratch/pic.bmp" &
	local feeder=$!
	limit=60 run pic out
	# A writer that the tool never read from is blocked in its open.
	kill $feeder 2>/dev/null
	wait $feeder 2>/dev/null
}

t_fifo_example() {
	fifo cat "$here/../examples/glyph.bmp"
	want out.txt cat "$here/fixtures/glyph.txt"
	expect 0 "Image is 16 pixels wide" "Offset is 1078 bytes"
}

# Offset 20: the pixels start just past the bytes read for the header.
t_fifo_offset_20() {
	fifo header 8 20
	want out.txt rows 8 "$(header 8 20 | tail -c +21 | digits)$(ones 46)"
	expect 0 "Image is 8 pixels wide" "Offset is 20 bytes"
}

t_fifo_offset_19() {
	fifo header 8 19
	want out.txt
	expect 255 "Image is 8 pixels wide" "Offset is 19 bytes" "Read error"
}

t_fifo_offset_zero() {
	fifo header 8 0
	want out.txt
	expect 255 "Image is 8 pixels wide" "Offset is 0 bytes" "Read error"
}

# The largest offset, sought as stored, past 65535 bytes of a pipe's buffer.
t_fifo_offset_negative() {
	fifo eval 'header 8 65535; head -c $((65535 - 54)) /dev/zero; bin 01 00 00 00 00 00 00 80; head -c 72 /dev/zero'
	want out.txt rows 8 10000001$(zeros 72)
	expect 0 "Image is 8 pixels wide" "Offset is -1 bytes"
}

# A writer that closes early: in the pixels, before them, in the header.
t_fifo_ends_in_pixels() {
	fifo head -c 1128 "$here/../examples/glyph.bmp"
	want out.txt rows 16 "$(tail -c +1079 "$here/../examples/glyph.bmp" | head -c 50 | digits)$(ones 110)"
	expect 0 "Image is 16 pixels wide" "Offset is 1078 bytes"
}

t_fifo_ends_before_pixels() {
	fifo head -c 600 "$here/../examples/glyph.bmp"
	want out.txt rows 16 "$(ones 160)"
	expect 0 "Image is 16 pixels wide" "Offset is 1078 bytes"
}

t_fifo_ends_in_header() {
	fifo eval 'header 16 1078 | head -c 15'
	want out.txt labels
	expect 0 "Image is -1 pixels wide" "Offset is 1078 bytes"
}

# Fifteen bytes, the pixels at 16: past all the pipe gave, so read forward to.
t_fifo_ends_in_header_offset_16() {
	fifo eval 'header 16 16 | head -c 15'
	want out.txt labels
	expect 0 "Image is -1 pixels wide" "Offset is 16 bytes"
}

# A picture from a device, a terminal, which cannot seek either: read forward
# to its pixels, never sought as a file. The terminal is a pty whose other
# side holds glyph.bmp, all the tool reads, in raw mode so that no byte is
# translated. Windows opens it as a serial port, COM7, which Wine maps to a
# link of ours in its prefix, pointed at the pty; Wine's server opens it, and
# makes it its terminal, so the pty is kept until the server has ended: a
# hangup would have the server write out its state.
t_device_terminal() {
	command -v python3 >/dev/null || {
		echo "python3 is not installed: it makes the terminal"
		exit 77
	}
	python3 -c 'import os, pty, sys, time, tty
m, s = pty.openpty()
tty.setraw(s)
os.write(m, open(sys.argv[1], "rb").read())
print(os.ttyname(s), flush=True)
time.sleep(1200)' "$here/../examples/glyph.bmp" >"$work/tty" 2>/dev/null &
	local feeder=$! k name=pic
	for ((k = 0; k < 100; k++)); do
		[ -s "$work/tty" ] && break
		sleep 0.1
	done
	[ -s "$work/tty" ] || fail "no terminal"
	if [ "${DBPIX_HOST:-}" = windows ]; then
		ln -sfn "$(cat "$work/tty")" "$WINEPREFIX/dbpix-com7"
		if [ "$(readlink "$WINEPREFIX/dosdevices/com7")" != "$WINEPREFIX/dbpix-com7" ]; then
			# Wine makes the ports it is given when its server starts.
			wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$WINEPREFIX/dbpix-com7" /f >/dev/null 2>&1
			wineserver -w >/dev/null 2>&1
		fi
		name=COM7
	else
		ln -s "$(cat "$work/tty")" "$scratch/pic.bmp"
	fi
	run "$name" out
	[ "${DBPIX_HOST:-}" = windows ] && wineserver -w >/dev/null 2>&1
	kill $feeder 2>/dev/null
	wait $feeder 2>/dev/null
	want out.txt cat "$here/fixtures/glyph.txt"
	expect 0 "Image is 16 pixels wide" "Offset is 1078 bytes"
}

# Cases for DOS alone, each a DOSBox start of its own through the runner
# dosrun.sh, which mounts a floppy image or drops to another user for them.

# DOSBox takes a host file it may not write for a read-only one; root may
# write any, so the run drops to nobody.
t_dos_read_only_output() {
	header 16 54 | put pic.bmp
	printf 'keep me' | put out.txt
	chmod 444 "$scratch/out.txt"
	chmod 755 "$work"
	chmod 777 "$scratch"
	DBPIX_DOS_USER=nobody run pic out
	expect 255 "Write protected!"
}

# onfloppy FREE STATUS LINE...: converts 224 clear columns, a listing of
# 5120 bytes, to A:\OUT.TXT on a new 1.44 MB floppy with FREE bytes free, a
# multiple of 512; the run must end as told and leave as much of the
# listing as fitted on the floppy.
onfloppy() {
	local img=$work/a.img free=$1
	shift
	{
		header 224 54
		head -c 2240 /dev/zero
	} | put pic.bmp
	mformat -i "$img" -C -f 1440 -N 0 :: || fail "mformat"
	head -c $((1457664 - free)) /dev/zero >"$work/fill"
	mcopy -i "$img" "$work/fill" ::FILL || fail "mcopy"
	[ "$(mdir -i "$img" :: | sed -n 's/ bytes free$//p' | tr -d ' ')" = "$free" ] ||
		fail "the floppy does not have $free bytes free"
	DBPIX_DOS_IMG=$img run pic 'A:\OUT'
	expect "$@"
	mcopy -n -i "$img" ::OUT.TXT "$work/got" || fail "no A:\\OUT.TXT"
	cmp -s "$work/got" <(rows 224 "$(zeros 2240)" | head -c "$free") ||
		fail "A:\\OUT.TXT does not hold the first $free bytes of the listing"
}

# A listing that does not fit: the disk fills part-way.
t_dos_disk_full() { onfloppy 4608 255 "Image is 224 pixels wide" "Offset is 54 bytes" "Write error"; }
# A listing that takes the last byte of the disk is no error.
t_dos_disk_exact_fit() { onfloppy 5120 0 "Image is 224 pixels wide" "Offset is 54 bytes"; }

# A command tail as long as DOS allows, 126 characters: DOS cuts each name
# to eight characters and three.
t_dos_long_tail() {
	header 8 54 | put aaaaaaaa.bmp
	run "$(printf 'a%.0s' {1..62})" "$(printf 'b%.0s' {1..62})"
	want bbbbbbbb.txt rows 8 "$(ones 80)"
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
}

# Past it, DOSBox cuts the tail, and a name of more than DOS's 80 characters
# opens nothing.
t_dos_tail_cut() {
	header 8 54 | put aaaaaaaa.bmp
	run "$(printf 'a%.0s' {1..100})" "$(printf 'b%.0s' {1..100})"
	expect 255 "File not found"
}

# The listing DOS creates is a plain file: the archive bit, and not read-only,
# hidden or a system file.
t_dos_listing_attributes() {
	local img=$work/a.img
	header 8 54 | put pic.bmp
	mformat -i "$img" -C -f 1440 :: || fail "mformat"
	DBPIX_DOS_IMG=$img run pic 'A:\OUT'
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
	local attr
	attr=$(mattrib -i "$img" ::OUT.TXT) || fail "no A:\\OUT.TXT"
	[ "$attr" = "  A          ::/OUT.TXT" ] || fail "A:\\OUT.TXT has the attributes: $attr"
	mcopy -n -i "$img" ::OUT.TXT "$work/got" && cmp -s "$work/got" <(rows 8 "$(ones 80)") ||
		fail "A:\\OUT.TXT is not the listing"
}

# A tab between the names parts them as a space does.
t_dos_tab_between_names() {
	header 8 54 | put pic.bmp
	run "$(printf 'pic\tout')"
	want out.txt rows 8 "$(ones 80)"
	expect 0 "Image is 8 pixels wide" "Offset is 54 bytes"
}

# DOSBox gives DOS a FIFO as a disk file, whose seek goes nowhere: the run
# takes that for a failed seek, never for the pixels.
t_dos_fifo() {
	fifo cat "$here/../examples/glyph.bmp"
	want out.txt
	expect 255 "Image is 16 pixels wide" "Offset is 1078 bytes" "Read error"
}

# A picture from a device, AUX, the serial port, which DOSBox joins to a TCP
# port that a writer here feeds with glyph.bmp: read forward to its pixels,
# never sought as a file.
t_dos_device_aux() {
	command -v python3 >/dev/null || {
		echo "python3 is not installed: it feeds the port"
		exit 77
	}
	python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(1)
print(s.getsockname()[1], flush=True)
c, _ = s.accept()
c.sendall(open(sys.argv[1], "rb").read())
time.sleep(600)' "$here/../examples/glyph.bmp" >"$work/port" 2>/dev/null &
	local feeder=$! k
	for ((k = 0; k < 100; k++)); do
		[ -s "$work/port" ] && break
		sleep 0.1
	done
	DBPIX_DOS_SERIAL=$(cat "$work/port") run AUX out
	kill $feeder 2>/dev/null
	wait $feeder 2>/dev/null
	want out.txt cat "$here/fixtures/glyph.txt"
	expect 0 "Image is 16 pixels wide" "Offset is 1078 bytes"
}

# lowmem N ARG...: runs the tool with ARG... in a block of memory N paragraphs
# less than it needs (memneed in src/host/dos.ld), through tests/dos/lowmem.cpp, which
# also starts it with the high halves of the 32-bit registers set.
lowmem() {
	local need
	need=$(sed -n 's/^memneed = \(0x[0-9a-f]*\);$/\1/p' "$here/../src/host/dos.ld")
	[ -n "$need" ] || fail "no memneed in src/host/dos.ld"
	[ -n "${DBPIX_DOS_LOADER:-}" ] || fail "DBPIX_DOS_LOADER names no LOWMEM.COM"
	local low=$((need / 16 - $1))
	shift
	DBPIX_DOS_LOW=$low run "$@"
}

# A paragraph short of what the tool needs: it refuses before touching a file.
t_dos_memory_short() {
	header 8 54 | put pic.bmp
	printf 'keep me' | put out.txt
	lowmem 1 pic out
	want out.txt printf 'keep me'
	expect 255 "Not enough memory"
}

# With just what it needs, the widest picture, which takes the deepest stack,
# converts, and the stack stays inside the memory DOS gave.
t_dos_memory_just_enough() {
	{
		header 32767 54
		head -c 327670 /dev/zero
	} | put pic.bmp
	lowmem 0 pic out
	want out.txt blank 32767
	expect 0 "Image is 32767 pixels wide" "Offset is 54 bytes"
}

# All of the 64K a .COM program can have, 4096 paragraphs, is enough.
t_dos_memory_64k() {
	{
		header 32767 54
		head -c 327670 /dev/zero
	} | put pic.bmp
	[ -n "${DBPIX_DOS_LOADER:-}" ] || fail "DBPIX_DOS_LOADER names no LOWMEM.COM"
	DBPIX_DOS_LOW=4096 run pic out
	want out.txt blank 32767
	expect 0 "Image is 32767 pixels wide" "Offset is 54 bytes"
}

# The cases that cannot apply on DOS, with why.
nofifo="the batch runs long after each case is set up, with no writer left to feed a FIFO; dos_fifo runs one"
declare -A nodos=(
	[input_is_link_to_dev_zero]="DOS has no links"
	[input_read_fails]="DOS has no links, and DOSBox takes a host file it cannot read for one that ends"
	[full_disk_at_close]="DOS has no links or /dev/full; dos.sh fills a floppy"
	[full_disk_part_way]="DOS has no links or /dev/full; dos.sh fills a floppy"
	[names_with_space]="the DOS command tail splits at spaces"
	[names_unchanged]="the DOS command tail splits at spaces"
	[names_empty]="the DOS command tail cannot hold an empty argument"
	[names_unicode]="DOS names have one byte a character, in one code page"
	[names_long]="the DOS command tail holds 126 characters; dos.sh fills it"
	[input_name_too_long]="the DOS command tail holds 126 characters; dos.sh fills it"
	[output_name_too_long]="the DOS command tail holds 126 characters; dos.sh fills it"
	[output_name_far_too_long]="the DOS command tail holds 126 characters; dos_long_tail fills it"
	[fifo_example]="$nofifo"
	[fifo_offset_20]="$nofifo"
	[fifo_offset_19]="$nofifo"
	[fifo_offset_zero]="$nofifo"
	[fifo_offset_negative]="$nofifo"
	[fifo_ends_in_pixels]="$nofifo"
	[fifo_ends_before_pixels]="$nofifo"
	[fifo_ends_in_header]="$nofifo"
	[fifo_ends_in_header_offset_16]="$nofifo"
	[device_terminal]="DOSBox has no terminal of the host to give; dos_device_aux feeds AUX"
	[input_name_longest]="the DOS command tail holds 126 characters; dos_long_tail fills it"
	[input_name_one_byte_more]="the DOS command tail holds 126 characters; dos_long_tail fills it"
	[output_name_longest]="the DOS command tail holds 126 characters; dos_long_tail fills it"
	[output_name_one_byte_more]="the DOS command tail holds 126 characters; dos_long_tail fills it"
	[listing_mode_umask_022]="DOS files have attributes, not modes; dos_read_only_output tries one"
	[listing_mode_umask_077]="DOS files have attributes, not modes; dos_read_only_output tries one"
	[listing_mode_umask_002]="DOS files have attributes, not modes; dos_read_only_output tries one"
	[listing_mode_umask_000]="DOS files have attributes, not modes; dos_read_only_output tries one"
	[fault_close_fails]="libfiu is a Linux preload; fault_close_fails_once tries it through FAULT.COM"
	[fault_short_reads]="libfiu is a Linux preload; fault_short_reads_each tries it through FAULT.COM"
	[fault_short_writes]="libfiu is a Linux preload; fault_short_writes_each tries it through FAULT.COM"
	[fault_read_error_in_header]="libfiu is a Linux preload; fault_read_error_header_once tries it through FAULT.COM"
	[fault_seek_fails]="FAULT.COM fails reads, writes and closes; dos_fifo meets a seek that goes nowhere"
	[fault_interrupted_reads]="no signal cuts a DOS call short"
	[fault_interrupted_writes]="no signal cuts a DOS call short"
	[names_300]="the DOS command tail holds 126 characters; dos_long_tail fills it"
	[names_2000]="the DOS command tail holds 126 characters; dos_long_tail fills it"
)

if [ "${1:-}" = --list ]; then
	declare -F | sed -n 's/^declare -f t_//p'
	exit 0
fi
if [ "${1:-}" = --prepare ]; then
	[ $# -eq 3 ] && [ -n "${DBPIX_BATCH:-}" ]
else
	[ $# -eq 2 ]
fi
if [ $? -ne 0 ] || ! declare -F "t_$2" >/dev/null; then
	echo "usage: e2e.sh TOOL CASE | e2e.sh --list | DBPIX_BATCH=DIR e2e.sh --prepare CASE K" >&2
	exit 2
fi
eol='\n'
prepare=
wanted=()
if [ "${DBPIX_HOST:-}" = dos ]; then
	# The DOS console ends its lines with CR LF.
	eol='\r\n'
	if [ -n "${nodos[$2]:-}" ]; then
		echo "skipped on DOS: ${nodos[$2]}"
		exit 77
	fi
elif [[ $2 = dos_* ]]; then
	echo "a case for DOS alone"
	exit 77
fi
if [[ $2 = fault_* ]] && [ -z "${DBPIX_FAULTLIB:-}${DBPIX_DOS_FAULT:-}" ]; then
	echo "skipped: ${DBPIX_NOFAULT:-no fault injector in this build}"
	exit 77
fi
if [ -z "${DBPIX_BATCH:-}" ]; then
	tool=$1
	case $tool in /*) ;; *) tool=$PWD/$tool ;; esac
	workdir
	scratch=$work/scratch
	mkdir "$scratch"
	"t_$2"
	exit $failed
fi


work=$DBPIX_BATCH/cases/$2
if [ "$1" = --prepare ]; then
	prepare=1 num=$(printf %03d "$3")
	scratch=$DBPIX_BATCH/c/K$num
	mkdir -p "$work" "$scratch"
	echo "$num" >"$work/num"
	"t_$2"
	exit 0
fi
num=$(cat "$work/num") || exit 1
scratch=$DBPIX_BATCH/c/K$num
status=$(tr -d '\r\n ' <"$DBPIX_BATCH/c/K$num.ST") || status=none
cp "$DBPIX_BATCH/c/K$num.OUT" "$work/stdout" || : >"$work/stdout"
: >"$work/stderr" # a DOS batch has no way to catch it
lower
source "$work/state" || exit 1
exit $failed

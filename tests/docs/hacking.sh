#!/usr/bin/env bash
# Checks that every command HACKING.md gives in its sh blocks is run as it
# stands by .ci/run or by a test: the line is found there, its comment and
# the file its output is sent to aside. A command changed in one place and
# not the other, or one nothing runs, fails.
#
#   hacking.sh HACKING.md   exit 0 each is run, 1 one is not
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
failed=0 n=0
while IFS= read -r line; do
	cmd=$(sed -E 's/[[:space:]]+#.*$//; s/[[:space:]]+>[^[:space:]]+$//' <<<"$line")
	[ -n "$cmd" ] || continue
	n=$((n + 1))
	grep -rqF --exclude=hacking.sh -e "$cmd" "$top/.ci/run" "$top/tests" ||
		{ echo "FAIL: nothing in .ci/run or tests/ runs: $cmd"; failed=1; }
done < <(awk '/^```/ { f = !f && $0 == "```sh"; next } f' "$1")
[ $n -gt 0 ] || { echo "FAIL: $1 has no sh block"; failed=1; }
exit $failed

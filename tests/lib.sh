# The scaffolding the test scripts share, sourced by each of them:
#   . "$(dirname "$0")/lib.sh"   (../lib.sh from a folder below tests/)
# It sets top, the top of the tree the scripts belong to, changes no shell
# option and runs nothing.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# workdir: work, a new scratch folder, removed when the script ends.
workdir() {
	work=$(mktemp -d)
	trap 'rm -rf "$work"' EXIT
}

# fail WORDS: reports a failed check and carries on; the script ends with
# exit $failed.
failed=0
fail() {
	echo "FAIL: $*"
	failed=1
}

# readme CMD: CMD, run as written after checking that a file of readme_docs
# gives it word for word; as root with no sudo installed, without its sudo.
# With readme_log set, what CMD prints goes to that file, shown only when it
# fails, which ends the script.
readme_docs=("$top/README.md")
readme_log=
readme() {
	grep -qF -- "$1" "${readme_docs[@]}" ||
		{ echo "not in ${readme_docs[*]##*/}: $1"; exit 1; }
	local cmd=$1
	if ! command -v sudo >/dev/null && [ "$(id -u)" = 0 ]; then
		cmd=${cmd#sudo }
	fi
	echo "+ $cmd"
	if [ -z "$readme_log" ]; then
		eval "$cmd"
		return
	fi
	eval "$cmd" >"$readme_log" 2>&1 || {
		cat "$readme_log"
		echo "failed: $1"
		exit 1
	}
}

# pillow ARGS: python3 ARGS with a python3 that has Pillow: the first on the
# path, or else Debian's own.
pillow() {
	local py
	for py in "$(type -P python3)" /usr/bin/python3; do
		[ -x "$py" ] && "$py" -c 'import PIL' 2>/dev/null && { "$py" "$@"; return; }
	done
	echo "no python3 with Pillow" >&2
	return 127
}

# have PROGRAM...: ends the script with 77, a skip, unless each is here;
# pillow stands for a python3 with Pillow, as the script's python3 runs it.
have() {
	local p
	for p in "$@"; do
		if [ "$p" = pillow ]; then
			python3 -c 'import PIL' 2>/dev/null && continue
		elif command -v "$p" >/dev/null; then
			continue
		fi
		echo "$p is not installed"
		exit 77
	done
}

#!/usr/bin/env bash
# The README's plain build with the oldest CMake it names: Debian 11's 3.18,
# fetched from the bullseye suite of the archive this machine's apt already
# uses and unpacked into a scratch folder beside the one library it lacks,
# libjsoncpp24; libarchive, libcurl, libuv and librhash are the system's, of
# the same sonames. Nothing is installed and apt's own state is untouched.
# In a fresh clone, configure, build, every native test and an install.
#
#   oldcmake.sh   anywhere in the git checkout; needs apt-get, dpkg, git and
#                 what the test preset needs but cmake
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
workdir

# archive: the first Debian archive the machine's apt sources name for a
# release itself, not its -updates or -security suites.
archive() {
	local f
	for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
		[ -f "$f" ] && awk '$1 == "deb" && $3 !~ /-/ { print $2 }' "$f"
	done
	for f in /etc/apt/sources.list.d/*.sources; do
		[ -f "$f" ] && awk 'BEGIN { RS = ""; FS = "\n" } {
			uri = ""; deb = 0; plain = 0
			for (i = 1; i <= NF; i++) {
				if ($i ~ /^URIs:/) { split($i, w, " "); uri = w[2] }
				if ($i ~ /^Types:.*deb( |$)/) deb = 1
				if ($i ~ /^Suites:/) { n = split($i, w, " "); for (k = 2; k <= n; k++) if (w[k] !~ /-/) plain = 1 }
				if ($i ~ /^Enabled: *no/) deb = 0
			}
			if (uri != "" && deb && plain) print uri
		}' "$f"
	done
}
uri=$(archive | grep -m1 -i debian) || { echo "no Debian archive in the apt sources"; exit 1; }

apt=$work/apt
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$work/debs" "$work/root"
echo "deb $uri bullseye main" >"$apt/sources.list"
: >"$apt/status" # no packages installed: bullseye's own versions are the candidates
opts=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts=-
	-o Dir::State::Lists="$apt/lists" -o Dir::State::status="$apt/status"
	-o Dir::Cache="$apt/cache" -q)
apt-get "${opts[@]}" update >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
(cd "$work/debs" && apt-get "${opts[@]}" download cmake cmake-data libjsoncpp24) \
	>"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
for d in "$work"/debs/*.deb; do dpkg -x "$d" "$work/root"; done
export PATH=$work/root/usr/bin:$PATH
export LD_LIBRARY_PATH=$work/root/usr/lib/x86_64-linux-gnu:$work/root/usr/lib/$(gcc -dumpmachine)
if ldd "$work/root/usr/bin/cmake" | grep 'not found'; then
	echo "bullseye's cmake needs a library this machine lacks"
	exit 1
fi
version=$(cmake --version | sed -n 's/^cmake version //p')
case $version in
3.18.*) echo "cmake $version from bullseye, in $work/root" ;;
*)
	echo "cmake $version is not bullseye's 3.18"
	exit 1
	;;
esac

# The README's commands, each with what it prints kept in the log.
readme_log=$work/log

git clone -q "$top" "$work/clone"
cd "$work/clone"
export CTEST_PARALLEL_LEVEL=8 CMAKE_BUILD_PARALLEL_LEVEL=8
readme 'cmake -S . -B build -DCMAKE_BUILD_TYPE=Release'
readme 'cmake --build build'
(cd build && readme 'ctest')
grep -E '^[0-9]+% tests passed' "$work/log"
HOME=$work/home readme 'cmake --install build --prefix "$HOME/.local"'
# Without the tests, which needs no GoogleTest: the same flag, its own folder.
grep -qF -- '-DBUILD_TESTING=OFF' "$top/README.md" || { echo "README.md does not say -DBUILD_TESTING=OFF"; exit 1; }
cmake -S . -B notests -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$work/log" 2>&1 &&
	cmake --build notests >>"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
[ -x notests/dbpix ] && [ ! -e notests/tests ] || { echo "-DBUILD_TESTING=OFF built tests"; exit 1; }
cp "$top/examples/glyph.bmp" "$work"
(cd "$work" && home/.local/bin/dbpix glyph out >/dev/null && cmp out.txt "$top/tests/fixtures/glyph.txt")
echo "cmake $version: configured, built, every test passed, installed; the installed tool converts the example"

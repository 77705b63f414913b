#!/usr/bin/env bash
# Builds and installs from source as the README tells a user to, in a fresh
# clone: the quick start's demo, then cmake --install into a scratch prefix;
# as root, into /usr/local too, and a prefix install beside the package,
# removed without harm to it.
# Then the source tarball that package_source makes: the files git tracks and
# nothing else, and a tree that builds, runs the demo and installs the same
# way, with the commit's time for the packages' dates.
#
#   install.sh   anywhere in the git checkout; needs cmake, g++, make, git
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
want=$top/tests/fixtures/glyph.txt
workdir
unset SOURCE_DATE_EPOCH
# Each command the README or HACKING.md gives, with HOME a scratch folder.
readme_docs=("$top/README.md" "$top/HACKING.md")
readme_log=$work/log

# installs TREE: the demo and the install there; the installed tool converts
# the example, and its man page is the source's.
installs() {
	local home=$work/home-$(basename "$1")
	local tmp=$home/.local
	mkdir "$home"
	(
		cd "$1"
		export HOME=$home
		readme 'cmake --workflow --preset demo'
		readme 'cmake --install build --prefix "$HOME/.local"'
	)
	cmp "$1/build/glyph.txt" "$want"
	(cd "$tmp" && find . -type f | sort) >"$work/files"
	diff - "$work/files" <<-EOF
		./bin/dbpix
		./share/dbpix/bmp8.scm
		./share/doc/dbpix/changelog.gz
		./share/doc/dbpix/copyright
		./share/man/man1/dbpix.1.gz
	EOF
	gzip -dc "$tmp/share/man/man1/dbpix.1.gz" | cmp - "$1/dbpix.1"
	cmp "$tmp/share/dbpix/bmp8.scm" "$1/examples/bmp8.scm"
	# The README's usage example, with the installed tool on the PATH: what
	# it prints is what the README shows.
	(cd "$1" && export HOME=$home PATH=$tmp/bin:$PATH && readme 'dbpix examples/glyph font')
	sed -n '/^\$ dbpix examples\/glyph font$/,/^```$/p' "$top/README.md" | sed '1d;$d' |
		diff - "$work/log"
	cmp "$1/font.txt" "$want"
	rm "$1/font.txt"
	(cd "$work" && cp "$top/examples/glyph.bmp" . && "$tmp/bin/dbpix" glyph installed >/dev/null &&
		cmp installed.txt "$want")
	(cd "$1" && export HOME=$home && readme 'xargs rm <build/install_manifest.txt')
	[ -z "$(find "$tmp" -type f)" ] || { echo "left after the removal:"; find "$tmp" -type f; exit 1; }
	echo "installed from $(basename "$1"): bin/dbpix converts the example, man page in place; removed"
}

git clone -q "$top" "$work/clone"
installs "$work/clone"

# The system-wide install, as root only (CI, or a machine of one's own):
# /usr/local/bin/dbpix on the PATH converts the example, and the manifest
# takes it all away again.
if [ "$(id -u)" = 0 ]; then
	(
		cd "$work/clone"
		export HOME=$work/home-clone
		# What the build needs, by the names the README gives: on a machine
		# that has them, apt only says so.
		readme 'sudo apt install cmake g++ make'
		readme 'sudo cmake --install build'
		cd "$work" && /usr/local/bin/dbpix glyph system >/dev/null && cmp system.txt "$want"
		gzip -dc /usr/local/share/man/man1/dbpix.1.gz | cmp - "$top/dbpix.1"
		cd "$work/clone" && readme 'sudo xargs rm <build/install_manifest.txt'
		[ ! -e /usr/local/bin/dbpix ] && [ ! -e /usr/local/share/man/man1/dbpix.1.gz ] &&
			[ ! -e /usr/local/share/dbpix/bmp8.scm ]
	)
	echo "installed in /usr/local: converts the example, man page in place; removed"

	# A prefix install and the package side by side: building the package
	# leaves the install's manifest alone, so removing the prefix install
	# takes its files and none of the package's.
	(
		cd "$work/clone"
		export HOME=$work/home-both
		mkdir "$HOME"
		readme 'cmake --install build --prefix "$HOME/.local"'
		readme 'cmake --workflow --preset package'
		readme 'sudo dpkg -i build-package/dbpix_1.0_amd64.deb'
		readme 'xargs rm <build/install_manifest.txt'
		verify=$(dpkg -V dbpix 2>&1) && [ -z "$verify" ] || { echo "dpkg -V dbpix: $verify"; exit 1; }
		left=$(find "$HOME/.local" ! -type d)
		[ -z "$left" ] || { echo "left after the removal: $left"; exit 1; }
		readme 'sudo dpkg -r dbpix'
		[ ! -e /usr/bin/dbpix ]
	)
	echo "a prefix install removed beside the package: the package whole, the prefix empty"
fi

(cd "$work/clone" && export HOME=$work/home-clone && readme 'cmake --build build --target package_source')
tarball=$work/clone/build/dbpix-1.0.tar.gz
tar -tzf "$tarball" | grep -v '/$' | sort >"$work/packed"
git -C "$work/clone" ls-files | sed 's|^|dbpix-1.0/|' | sort | diff - "$work/packed"
echo "source tarball: $(stat -c %s "$tarball") bytes, the $(wc -l <"$work/packed") tracked files alone"

tar -xzf "$tarball" -C "$work"
installs "$work/dbpix-1.0"
# Out of git, the commit's time comes from the tarball itself.
epoch=$(git -C "$work/clone" log -1 --format=%ct)
grep -qx "set(ENV{SOURCE_DATE_EPOCH} $epoch)" "$work/dbpix-1.0/build/cpack-epoch.cmake"
echo "the tarball's packages are dated by the commit, $epoch"

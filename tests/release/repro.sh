#!/usr/bin/env bash
# Builds the committed tree twice, in two folders of different names, and
# checks that the programs, the packages and the source tarball come out the
# same, byte for byte.
#
#   repro.sh   anywhere in the git checkout
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
workdir
files=(build-package/dbpix build-package/dbpix_1.0_amd64.deb build-mingw/dbpix.exe
	build-mingw/dbpix-1.0-win64.zip build-dos/DBPIX.COM build-dos/dbpix-1.0-dos.zip
	build-arm64/dbpix build-arm64/dbpix_1.0_arm64.deb build-armhf/dbpix
	build-armhf/dbpix_1.0_armhf.deb build-package/dbpix-1.0.tar.gz
	build-wasm/dbpix.wasm build-wasm/dbpix.html build-wasm/dbpix-1.0.0.tgz)
for tree in one "the other"; do
	git clone -q "$top" "$work/$tree"
	for p in package mingw dos arm64 armhf; do
		(cd "$work/$tree" && cmake --preset $p -DBUILD_TESTING=OFF >/dev/null &&
			cmake --build --preset $p >/dev/null && cpack --preset $p >/dev/null)
	done
	# The module, the page and the npm package have no cpack of their own.
	(cd "$work/$tree" && cmake --preset wasm -DBUILD_TESTING=OFF >/dev/null &&
		cmake --build --preset wasm >/dev/null)
	(cd "$work/$tree" && cmake --build build-package --target package_source >/dev/null)
done
failed=0
for f in "${files[@]}"; do
	if cmp "$work/one/$f" "$work/the other/$f"; then
		echo "same: $f $(sha256sum <"$work/one/$f" | cut -c1-16)"
	else
		failed=1
	fi
done
exit $failed

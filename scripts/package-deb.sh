#!/usr/bin/env bash
# Builds the Debian package, BUILD/package/talvane_VERSION_ARCH.deb, from a build
# folder of its own (no tests), so the normal build's settings and any
# .stt files a run left in its data/ stay out of it. The package's dependencies
# come from the libraries the program links (dpkg-shlibdeps).
# Usage: package-deb.sh [BUILD_DIR]   (default: build-deb)
#   then: apt-get install ./BUILD_DIR/package/talvane_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}
bash "$root/scripts/deps.sh" play
command -v dpkg-shlibdeps >/dev/null || { echo "package-deb: dpkg-shlibdeps is missing (dpkg-dev)" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -Wno-dev -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/package/talvane_*.deb)
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
echo "package: $deb"

#!/usr/bin/env bash
# Refreshes the pictures of tools/level/README.md from a build (default ./build):
# each example source of tools/level/examples drawn by `talvane-level preview`, and
# the art tool's sheet of the alien types. Run it after changing the examples, the
# level language or the art, and look at the pictures before committing them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
tool=$build/talvane-level
out=$here/pictures
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --build "$build" --target talvane-level art_pictures
for source in "$here"/examples/*.txt; do
  name=$(basename "$source" .txt)
  "$tool" check --root "$build" "$source" >/dev/null
  "$tool" compile "$source" "$scratch/$name.lev"
  "$tool" preview --root "$build" "$scratch/$name.lev" "$out/$name.png"
done
cp "$build/contact/alien_types.png" "$out/alien_types.png"
echo "pictures written to $out"

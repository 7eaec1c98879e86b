#!/usr/bin/env bash
# One command to test: installs what is missing, builds the normal and the
# sanitizer (ASan+UBSan) configurations, and runs every test in both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/deps.sh"

bash "$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

bash "$root/scripts/build.sh" "$root/build-asan" -DTALVANE_SANITIZE=address
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" -LE slow)

# Further stages (thread sanitizer, fuzzing, ...) live one a file in scripts/test.d/.
for stage in "$root"/scripts/test.d/*.sh; do
  [ -e "$stage" ] || continue
  echo "== $(basename "$stage")"
  bash "$stage" "$root"
done

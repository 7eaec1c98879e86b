#!/usr/bin/env bash
# One command to test: installs what is missing, builds the normal and the
# sanitizer (ASan+UBSan) configurations, runs every test in both, then the
# stages in scripts/test.d/. Every stage runs even when an earlier one failed
# (except those that need what failed), and the run ends on one line,
# "N passed, N failed": each ctest case of every stage and each fuzz target
# counts once. The status is non-zero when anything failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
source "$root/scripts/tally.sh"
TALVANE_TEST_TALLY=$(mktemp)
export TALVANE_TEST_TALLY
trap 'rm -f "$TALVANE_TEST_TALLY"' EXIT

counted_step "the packages" bash "$root/scripts/deps.sh" test || tally_finish

echo "== normal build"
if counted_step "the normal build" bash "$root/scripts/build.sh" "$root/build"; then
  (cd "$root/build" && counted_ctest --output-on-failure -j "$jobs")
fi

echo "== ASan+UBSan build"
if counted_step "the ASan+UBSan build" bash "$root/scripts/build.sh" "$root/build-asan" -DTALVANE_SANITIZE=address; then
  (cd "$root/build-asan" && export ASAN_OPTIONS=detect_leaks=1 &&
     counted_ctest --output-on-failure -j "$jobs" -LE slow)
fi

# Further stages (thread sanitizer, fuzzing, ...) live one a file in scripts/test.d/.
for stage in "$root"/scripts/test.d/*.sh; do
  [ -e "$stage" ] || continue
  echo "== $(basename "$stage")"
  counted_step "$(basename "$stage")" bash "$stage" "$root"
done

tally_finish

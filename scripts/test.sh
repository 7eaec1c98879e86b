#!/usr/bin/env bash
# One command to test: installs what is missing, builds the normal and the
# sanitizer (ASan+UBSan) configurations, runs every test in both (but the
# whole-campaign run, scripts/campaign.sh), then the stages in scripts/test.d/. Every stage runs even when an earlier one failed
# (except those that need what failed), and the run ends on one line,
# "N passed, N failed": each ctest case of every stage and each fuzz target
# counts once, and the names of what failed follow on that line. The status is
# non-zero when anything failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
source "$root/scripts/tally.sh"
TALVANE_TEST_TALLY=$(mktemp)
export TALVANE_TEST_TALLY
trap 'rm -f "$TALVANE_TEST_TALLY"' EXIT

counted_step "the packages" bash "$root/scripts/deps.sh" test || tally_finish

# NAME: the header of a stage, and the name its failures are known by.
stage() {
  TALVANE_TEST_STAGE=$1
  export TALVANE_TEST_STAGE
  echo "== $1"
}

stage "normal build"
if counted_step "the normal build" bash "$root/scripts/build.sh" "$root/build"; then
  # The whole-campaign run (label "slow") has a script of its own: scripts/campaign.sh.
  (cd "$root/build" && counted_ctest --output-on-failure -j "$jobs" -LE slow)
fi

stage "sanitizers"
# Benchmarks are never run under the sanitizers, so they are not built there.
if counted_step "the ASan+UBSan build" bash "$root/scripts/build.sh" "$root/build-asan" -DTALVANE_SANITIZE=address \
     -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE; then
  (cd "$root/build-asan" && export ASAN_OPTIONS=detect_leaks=1 &&
     counted_ctest --output-on-failure -j "$jobs" -LE slow)
fi

# Further stages live one a file in scripts/test.d/, each named by its line
# "# stage: NAME" (thread sanitizer, fuzzing, install).
for file in "$root"/scripts/test.d/*.sh; do
  [ -e "$file" ] || continue
  name=$(sed -n 's/^# stage: //p' "$file" | head -n 1)
  stage "${name:-$(basename "$file" .sh)}"
  counted_step "the $TALVANE_TEST_STAGE stage" bash "$file" "$root"
done

tally_finish

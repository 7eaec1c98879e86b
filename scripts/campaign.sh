#!/usr/bin/env bash
# The whole-campaign run, kept out of the test command for its length (minutes of
# drawing on the normal build, far longer under the sanitizers): level 1 played,
# then each way of the first scene through its level-4 boss, the eagle's to the
# final boss and the end-of-scene screen (tests/e2e/campaign.sh, ctest label
# "slow"). Usage: campaign.sh [BUILD_DIR]   (default: build, built first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bash "$root/scripts/build.sh" "$build"
ctest --test-dir "$build" --no-tests=error --output-on-failure -L slow

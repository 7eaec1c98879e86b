# Shared by the simulator's end-to-end scripts (sourced, so not a test itself).
# Sets build (the build folder given as $1), sim (the simulator) and work (a
# scratch folder removed on exit), and offers fail, make_folder and play.
set -euo pipefail
build=$(cd "${1:?usage: $(basename "$0") BUILD_DIR}" && pwd)
sim="$build/talvane-sim"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/folders.bash"

# Usage: play NAME FRAMES OPTIONS...: the simulator in a program folder of its own,
# its output in $work/NAME.out; a run that does not exit 0 fails the script.
play() {
    local name=$1 frames=$2 folder
    shift 2
    folder=$(make_folder "$name")
    "$sim" --program-folder "$folder" --frames "$frames" --trace --render-threads 1 "$@" >"$work/$name.out" \
        || fail "$name: the game exited $?: $(tail -n 3 "$work/$name.out")"
}

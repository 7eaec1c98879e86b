# Shared by the simulator's end-to-end scripts (sourced, so not a test itself).
# Sets build (the build folder given as $1), sim (the simulator) and work (a
# scratch folder removed on exit), and offers fail and make_folder.
set -euo pipefail
build=$(cd "${1:?usage: $(basename "$0") BUILD_DIR}" && pwd)
sim="$build/talvane-sim"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/folders.bash"

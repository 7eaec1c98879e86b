# Shared by the simulator's end-to-end scripts (sourced, so not a test itself).
# Sets build (the build folder given as $1), sim (the simulator) and work (a
# scratch folder removed on exit), and offers fail and make_folder.
set -euo pipefail
build=$(cd "${1:?usage: $(basename "$0") BUILD_DIR}" && pwd)
sim="$build/talvane-sim"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A program folder of its own: the build's data linked in, but .stt files and
# preferences written here, so parallel runs never share them. Prints its path.
make_folder() {
    local dir="$work/$1"
    mkdir -p "$dir/data"
    for entry in "$build"/data/*; do
        [ -e "$entry" ] || continue
        case "$entry" in *.stt) ;; *) ln -s "$entry" "$dir/data/" ;; esac
    done
    [ -d "$build/resources" ] && ln -s "$build/resources" "$dir/resources"
    echo "$dir"
}

# make_folder NAME: a program folder of its own under $work, the data of $build
# linked in but .stt files and preferences written there, so parallel runs never
# share them. Prints its path. Sourced by the end-to-end tests and the long runs.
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

# work: $WORK when it is given (kept, so a stopped run can go on where it left
# off), otherwise a scratch folder removed on exit.
choose_work() {
    if [ -n "${WORK:-}" ]; then
        mkdir -p "$WORK"
        work=$(cd "$WORK" && pwd)
    else
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
    fi
}

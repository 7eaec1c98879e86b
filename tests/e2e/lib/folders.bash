# make_folder NAME: a program folder of its own under $work, the data of $build
# linked in but .stt files and preferences written there, so parallel runs never
# share them; the levels are $levels when set (see short_ways). Prints its path.
# Sourced by the end-to-end tests and the long runs.
make_folder() {
    local dir="$work/$1"
    mkdir -p "$dir/data"
    for entry in "$build"/data/*; do
        [ -e "$entry" ] || continue
        case "$entry" in
        *.stt) ;;
        */levels) ln -s "${levels:-$entry}" "$dir/data/levels" ;;
        *) ln -s "$entry" "$dir/data/" ;;
        esac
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

# short_ways: from now on make_folder gives the short ways of tests/e2e/short-ways
# instead of the campaign: six short levels a way, bosses on levels 4 and 6, which
# the scripts that play whole ways are timed for; the campaign may change freely.
short_ways() {
    local src out f
    src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../short-ways" && pwd)
    out="$work/short-ways"
    while IFS= read -r f; do
        mkdir -p "$out/$(dirname "$f")"
        case "$f" in
        */levels.ini) "$build/talvane-level" catalogue "$src/$f" "$out/$f" >/dev/null ;;
        *) "$build/talvane-level" compile "$src/$f" "$out/${f%.txt}.lev" >/dev/null ;;
        esac
    done < <(cd "$src" && find . -name '*.txt' -o -name levels.ini | sed 's|^\./||')
    levels=$out
}

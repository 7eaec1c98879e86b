#!/usr/bin/env bash
# The driver page through the simulator: with a slow software renderer the page
# waits for a click; (400,400) and (100,100) go on into the game, (600,400) opens
# the driver help page and ends the program. $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"

# The click lands well after the page is up: the wait does not flip, so only
# the clock carries the script to frame 20.
click() {
    local name=$1 x=$2 y=$3
    printf '# click at %s,%s\n19 mouse %s %s\n20 button down\n21 button up\n' "$x" "$y" "$x" "$y" \
        >"$work/$name.script"
    "$sim" --program-folder "$(make_folder "$name")" --renderer softpipe --frames 60 \
        --script "$work/$name.script" --trace >"$work/$name.txt" || fail "$name exited $?"
}

frames_of() { sed -nE 's/^sim: frames=([0-9]+) exit=0.*/\1/p' "$1"; }

# Going on means flipping past the page's three frames (the window's first and
# the page twice) until the close the simulator asks for at frame 60.
for area in "continue 400 400" "outside 100 100"; do
    set -- $area
    click "$@"
    grep -q "open document" "$work/$1.txt" && fail "$1: opened a document"
    grep -qx "trace: close requested at frame 60" "$work/$1.txt" || fail "$1: did not run on: $(cat "$work/$1.txt")"
    frames=$(frames_of "$work/$1.txt")
    [ -n "$frames" ] && [ "$frames" -gt 40 ] || fail "$1: did not go on: $(tail -n 1 "$work/$1.txt")"
done

click driver 600 400
grep -Eq '^trace: open document: https?://[^ ]+/download\.php\?name=nodriver$' "$work/driver.txt" \
    || fail "driver: no driver page opened: $(cat "$work/driver.txt")"
grep -q "close requested" "$work/driver.txt" && fail "driver: ran on after the click"
[ "$(frames_of "$work/driver.txt")" = 3 ] || fail "driver: did not end at once: $(tail -n 1 "$work/driver.txt")"
grep -qx "trace: window closed" "$work/driver.txt" || fail "driver: window not torn down"

# An accelerated renderer never shows the page: no wait, straight on.
"$sim" --program-folder "$(make_folder fast)" --renderer "llvmpipe (LLVM)" --frames 5 >"$work/fast.txt" \
    || fail "fast exited $?"
[ "$(frames_of "$work/fast.txt")" -ge 5 ] || fail "fast: $(tail -n 1 "$work/fast.txt")"

echo "sim_driver: ok"

#!/usr/bin/env bash
# Where a run keeps the player's files. The simulator keeps them in its own
# --program-folder, so test runs stay apart, and leaves the per-user folder alone.
# With --player-saves it keeps them as the game does, under $XDG_DATA_HOME/talvane/:
# a preferences.raw and .stt files an older version left beside the program are read
# once, merged with the per-user copies (every higher best, the newer file's
# settings) and moved there.
# $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"

hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }
le16() { printf '%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '%s%s' "$(le16 $(($1 & 65535)))" "$(le16 $(($1 >> 16 & 65535)))"; }
# The 84 bytes: difficulty 2's volumes and way, scene 1, and the first best score.
preferences() {   # difficulty first-best
    local scores _
    scores="$(le32 "$2")$(le32 1100)$(le32 1200)"
    for _ in 2 3 4 5 6; do scores+="$(le32 1000)$(le32 1100)$(le32 1200)"; done
    echo "$(le16 "$1")$(le16 100)$(le16 80)$(le16 1)${scores}$(le16 1)0000"
}
write_hex() { printf '%b' "$(sed 's/../\\x&/g' <<<"$2")" >"$1"; }   # file hex

export XDG_DATA_HOME="$work/xdg" HOME="$work/home"
mkdir -p "$HOME"
run() {   # folder [options]
    local folder=$1 out
    shift
    out=$("$sim" --program-folder "$folder" --no-audio --frames 150 "$@") || fail "the run exited $?: $out"
    [[ "$(tail -n 1 <<<"$out")" == "sim: frames="*" exit=0 "* ]] || fail "the run's summary: $out"
}

# 1. The simulator's folder is its own.
own=$(make_folder own)
run "$own" --windowed --gamepad
for f in preferences.raw data/fullscreen.stt data/gamepad.stt; do
    [ -s "$own/$f" ] || fail "no $f in the simulator's program folder"
done
[ "$(hex_of "$own/data/gamepad.stt")" = 01 ] || fail "gamepad.stt holds $(hex_of "$own/data/gamepad.stt")"
if [ -e "$XDG_DATA_HOME/talvane" ] || [ -e "$HOME/.local" ]; then fail "the simulator wrote into the per-user folder"; fi
echo "ok: the simulator saves in its own program folder"

# 2. As the game does: the program folder's older copies join the newer per-user ones.
old=$(make_folder old)
user="$XDG_DATA_HOME/talvane"
mkdir -p "$user/data"
write_hex "$old/preferences.raw" "$(preferences 1 4242)"   # the older file, with the higher best
write_hex "$old/data/gamepad.stt" 01
touch -d '2020-01-01' "$old/preferences.raw" "$old/data/gamepad.stt"
write_hex "$user/preferences.raw" "$(preferences 3 10)"    # the newer file: its difficulty stays
run "$old" --player-saves
[ -z "$(find "$old" -name '*.stt' -o -name preferences.raw -o -name '*.tmp')" ] ||
    fail "copies left beside the program: $(find "$old" -name '*.stt' -o -name preferences.raw)"
[ "$(hex_of "$user/preferences.raw")" = "$(preferences 3 4242)" ] ||
    fail "merged preferences: $(hex_of "$user/preferences.raw")"
[ "$(hex_of "$user/data/gamepad.stt")" = 01 ] || fail "gamepad.stt was not moved"
echo "ok: the program folder's copies were merged into the per-user folder and moved"

# 3. Again, now with nothing beside the program: saved in the per-user folder again.
run "$old" --player-saves --fullscreen
[ "$(hex_of "$user/data/fullscreen.stt")" = 00 ] || fail "fullscreen.stt holds $(hex_of "$user/data/fullscreen.stt")"
[ "$(hex_of "$user/preferences.raw")" = "$(preferences 3 4242)" ] ||
    fail "preferences after a run: $(hex_of "$user/preferences.raw")"
[ -z "$(find "$old" -name '*.stt' -o -name preferences.raw)" ] || fail "a later run saved beside the program"
echo "ok: later runs keep saving in the per-user folder"

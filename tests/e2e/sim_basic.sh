#!/usr/bin/env bash
# The simulator end to end: a run that flips and takes a picture, the same run
# again giving the same bytes, the launcher's Quit, and no display.
# $1 = the build folder.
source "$(dirname "$0")/lib/common.bash"

# Only coreutils: a fresh machine may have neither python nor xxd.
hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }

png_size() {
    [ "$(od -An -tx1 -N16 "$1" | tr -d ' \n')" = "89504e470d0a1a0a0000000d49484452" ] || { echo "not a PNG"; return; }
    local b=($(od -An -v -tu1 -j16 -N8 "$1"))
    echo "$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))x$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))"
}

# 1. Frames and a shot.
for run in 1 2; do
    folder=$(make_folder "run$run")
    out="$work/out$run.txt"
    (cd "$work" && "$sim" --program-folder "$folder" --frames 200 --shot "100:a$run.png" --trace) >"$out" \
        || fail "run $run exited $?: $(cat "$out")"
    last=$(tail -n 1 "$out")
    [[ "$last" == "sim: frames="*" exit=0"* ]] || fail "summary line: $last"
    frames=$(sed -E 's/^sim: frames=([0-9]+).*/\1/' <<<"$last")
    [ "$frames" -ge 200 ] || fail "only $frames frames"
    # The title music streams through the mixer: what was played is not silence.
    peak=$(sed -nE 's/.* audio_peak=([0-9]+).*/\1/p' <<<"$last")
    [ "${peak:-0}" -gt 300 ] || fail "the title music was not heard (peak ${peak:-none})"
    grep -qx "trace: window created 800x600 windowed" "$out" || fail "no window traced"
    [ "$(png_size "$work/a$run.png")" = "800x600" ] || fail "shot is $(png_size "$work/a$run.png")"
done
# Same options, same data: same lines and same picture. (Not always the same audio
# peak: the music's refill thread keeps its own time against the virtual clock.)
strip_peak() { sed -E 's/ audio_peak=[0-9]+$//' "$1"; }
diff <(strip_peak "$work/out1.txt") <(strip_peak "$work/out2.txt") >/dev/null \
    || { diff "$work/out1.txt" "$work/out2.txt" | head; fail "runs differ"; }
cmp -s "$work/a1.png" "$work/a2.png" || fail "shots differ"

# The same run writing what it played: a 16-bit stereo WAV of the run's whole length,
# not silent, and nothing else of the run changes.
folder=$(make_folder audio)
(cd "$work" && "$sim" --program-folder "$folder" --frames 200 --shot "100:audio.png" --trace --audio-out mix.wav) \
    >"$work/audio.txt" || fail "the --audio-out run exited $?"
diff <(strip_peak "$work/out1.txt") <(strip_peak "$work/audio.txt") >/dev/null \
    || { diff "$work/out1.txt" "$work/audio.txt" | head; fail "--audio-out changed the run"; }
le32_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
[ "$(head -c 4 "$work/mix.wav")" = RIFF ] && [ "$(dd if="$work/mix.wav" bs=1 skip=8 count=8 2>/dev/null)" = "WAVEfmt " ] \
    || fail "mix.wav is no WAV"
[ "$(od -An -tu2 -j 22 -N2 "$work/mix.wav" | tr -d ' ')" = 2 ] || fail "mix.wav is not stereo"
data=$(le32_at "$work/mix.wav" 40)
size=$(stat -c %s "$work/mix.wav")
[ $((size - 8)) -eq "$(le32_at "$work/mix.wav" 4)" ] || fail "mix.wav: RIFF size $(le32_at "$work/mix.wav" 4) for $size bytes"
# After the samples, a cue chunk marks where the run was in the menus (id 0) or a level.
[ "$(dd if="$work/mix.wav" bs=1 skip=$((44 + data)) count=4 2>/dev/null)" = "cue " ] || fail "mix.wav: no cues after $data data bytes"
# 200 frames of at least 14 ms each: some 2.8 s or more of 44.1 kHz.
[ "$data" -ge $((44100 * 4 * 28 / 10)) ] || fail "mix.wav holds only $data bytes"
[ -n "$(od -An -v -tx2 -j 44 "$work/mix.wav" | tr -s ' ' '\n' | grep -v '^0000$' | grep -v '^$' | head -n 1)" ] \
    || fail "mix.wav is silent"
"$sim" --frames 10 --audio-out "$work/no/such/dir/mix.wav" >/dev/null 2>"$work/audio_err.txt" \
    && fail "an unwritable --audio-out ran on"
grep -q "cannot write" "$work/audio_err.txt" || fail "no message for an unwritable --audio-out"

# 2. Quit in the launcher: no window, both .stt files rewritten from what was loaded.
folder=$(make_folder quit)
printf '\000\007' >"$folder/data/fullscreen.stt"   # full screen, plus a stray byte
printf '\001' >"$folder/data/gamepad.stt"
out="$work/quit.txt"
"$sim" --program-folder "$folder" --launcher quit --trace >"$out" || fail "quit exited $?"
grep -q "window created" "$out" && fail "quit opened a window"
grep -qx "trace: launcher: quit fullscreen=1 gamepad=1" "$out" || fail "launcher not shown the loaded boxes: $(cat "$out")"
[[ "$(tail -n 1 "$out")" == "sim: frames=0 exit=0 "* ]] || fail "quit summary: $(tail -n 1 "$out")"
[ "$(hex_of "$folder/data/fullscreen.stt")" = "00" ] || fail "fullscreen.stt: $(hex_of "$folder/data/fullscreen.stt")"
[ "$(hex_of "$folder/data/gamepad.stt")" = "01" ] || fail "gamepad.stt: $(hex_of "$folder/data/gamepad.stt")"

# Missing files: the defaults, written out.
folder=$(make_folder quit-defaults)
"$sim" --program-folder "$folder" --launcher quit >/dev/null || fail "quit with defaults exited $?"
[ "$(hex_of "$folder/data/fullscreen.stt")" = "01" ] || fail "default fullscreen.stt"
[ "$(hex_of "$folder/data/gamepad.stt")" = "00" ] || fail "default gamepad.stt"

# 3. No display: said so, and a failing exit instead of running blind.
folder=$(make_folder nodisplay)
set +e
timeout 20 "$sim" --program-folder "$folder" --no-display --frames 100 >"$work/nodisplay.txt" 2>&1
code=$?
set -e
[ "$code" -ne 0 ] && [ "$code" -ne 124 ] || fail "no display exited $code"

echo "sim_basic: ok"

#!/usr/bin/env bash
# stage: thread sanitizer
# ThreadSanitizer over the sound code: the refill thread, the audio thread and the
# main thread share the mixer and the stream's flags. Only the sound tests are built.
# The music cycles run a short round here (TALVANE_MUSIC_CYCLES, default 1000, some
# seconds); scripts/soak-tsan.sh runs the long one.
set -euo pipefail
root=${1:?usage: 20-tsan.sh REPO_ROOT}
source "$root/scripts/tally.sh"
build="$root/build-tsan"
targets=(test_sound test_music test_music_cycles test_soundbank test_preferences)
cmake -S "$root" -B "$build" -G Ninja -DTALVANE_SANITIZE=thread >/dev/null
cmake --build "$build" --target "${targets[@]}"
cd "$build"
TALVANE_MUSIC_CYCLES=${TALVANE_MUSIC_CYCLES:-1000} TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  counted_ctest --output-on-failure -j "$(nproc)" \
  -R '^(VolumeTable|MemoryReader|SoundTest|MusicTest|MusicCycles|SoundBankTest|PreferencesTest)\.'

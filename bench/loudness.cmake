# The loudness benchmark reads WAV files with the sound tool's meter.
target_link_libraries(bench_loudness PRIVATE talvane_loudness)

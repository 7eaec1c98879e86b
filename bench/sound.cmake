# The sound benchmark writes its fixture bank with the Vorbis encoder.
pkg_check_modules(SOUND_BENCH_VORBIS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_link_libraries(bench_sound PRIVATE PkgConfig::SOUND_BENCH_VORBIS)

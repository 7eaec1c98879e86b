# The sound tests make their OGG fixtures with the Vorbis encoder (which needs
# libvorbis itself named on the link line).
pkg_check_modules(SOUND_VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
foreach(target test_sound test_music test_preferences test_soundbank)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::VORBISENC PkgConfig::SOUND_VORBIS)
  endif()
endforeach()

# The sound benchmark writes the same fixtures. bench/ is configured after tests/, so
# the link is added once the whole tree is read.
function(talvane_link_sound_bench)
  if(TARGET bench_sound)
    pkg_check_modules(SOUND_BENCH_VORBIS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
    target_link_libraries(bench_sound PRIVATE PkgConfig::SOUND_BENCH_VORBIS)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL talvane_link_sound_bench)

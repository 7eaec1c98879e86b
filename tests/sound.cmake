# The sound tests make their OGG fixtures with the Vorbis encoder (which needs
# libvorbis itself named on the link line).
pkg_check_modules(SOUND_VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
foreach(target test_sound test_music test_preferences test_soundbank)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::VORBISENC PkgConfig::SOUND_VORBIS)
  endif()
endforeach()
# The loudness meter lives with the sound tool.
if(TARGET test_loudness)
  target_link_libraries(test_loudness PRIVATE talvane_loudness)
endif()

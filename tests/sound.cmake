# The sound tests make their OGG fixtures with the Vorbis encoder (which needs
# libvorbis itself named on the link line).
pkg_check_modules(SOUND_VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
foreach(target test_sound test_music test_preferences test_soundbank test_sdl_audio)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::VORBISENC PkgConfig::SOUND_VORBIS)
  endif()
endforeach()
# The SDL back end's own audio output, beside the headless one every test program has.
if(TARGET test_sdl_audio)
  target_link_libraries(test_sdl_audio PRIVATE vexa_sdl)
endif()
# The loudness meter lives with the sound tool.
if(TARGET test_loudness)
  target_link_libraries(test_loudness PRIVATE talvane_loudness)
endif()

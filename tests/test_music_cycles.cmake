# The music cycles make their OGG fixture with the Vorbis encoder, and a lost wake-up
# must end in a failure, not a hang: ctest stops the case after its TIMEOUT (set once
# the cases are discovered, hence the include file).
target_link_libraries(test_music_cycles PRIVATE PkgConfig::VORBISENC PkgConfig::SOUND_VORBIS)
set(music_cycles_timeout ${CMAKE_CURRENT_BINARY_DIR}/test_music_cycles_timeout.cmake)
file(WRITE ${music_cycles_timeout}
  "set_tests_properties(MusicCycles.OpenPlayMastersStopDeleteWithTheRefillThreadRunning PROPERTIES TIMEOUT 600)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${music_cycles_timeout})

# present_frames: a frame with nothing in it on the real SDL back end (an X display needed).
add_executable(present_frames ${CMAKE_CURRENT_SOURCE_DIR}/present_frames.cpp)
target_link_libraries(present_frames PRIVATE vexa vexa_sdl)
set_target_properties(present_frames PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

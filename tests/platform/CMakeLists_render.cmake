# Drawing and sound backend tests. Included from tests/platform/CMakeLists.txt.
add_executable(render_audio_test ${CMAKE_CURRENT_LIST_DIR}/render_audio_test.cpp)
target_link_libraries(render_audio_test PRIVATE engine_core engine_content engine_audio engine_render engine_save engine_host_desktop GTest::gtest_main
  PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_MIXER)
er_target_warnings(render_audio_test)
gtest_discover_tests(render_audio_test PROPERTIES LABELS engine)

# cross_tests.cmake — the unit tests of the Windows build (included by tests/CMakeLists.txt when
# cross-compiling with mingw-w64), run under Wine by tests/scripts/wine_units.sh.
#
# Two programs rather than one per test file: a static mingw-w64 link of the C++ runtime,
# GoogleTest and the show takes seconds, forty of them took minutes, and under Wine each
# program start costs about a second more. The test files share no names (GoogleTest would
# refuse two tests of one name at start-up anyway), so they go together in one program with
# the real rendering primitives, and the scenes' call tests in a second one with the recording
# stand-in in their place: the two cannot be linked into one.
#
# Left out: the tests that need libpng, start programs the POSIX way or want a display. The
# programs themselves are tested under Wine from the native build (tests/scripts/wine_*.sh).
list(FILTER TEST_SRC EXCLUDE REGEX
     "/test_(assets_generated|data_folder|music_xm_cli|render_export|show_headless)\\.cpp$")
set(_calls ${TEST_SRC})
list(FILTER _calls INCLUDE REGEX "/test_calls_[a-z_]*\\.cpp$")
set(_units ${TEST_SRC})
list(FILTER _units EXCLUDE REGEX "/test_calls_[a-z_]*\\.cpp$")
# Windows' own parts (quoting a command line, the console's keys) beside the portable tests.
file(GLOB _win32 CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_*.cpp)

# The page's message box is drawn by code without Emscripten in it (test_dialog_draw).
add_executable(windows_units ${_units} ${_win32} ${CMAKE_SOURCE_DIR}/platform/web/web_box.cpp)
target_link_libraries(windows_units PRIVATE vexel_test_support vexel_xm_writer shell32)
vexel_link_show(windows_units vexel_render)
target_link_libraries(windows_units PRIVATE GTest::gtest_main)

add_executable(windows_units_calls ${_calls})
target_link_libraries(windows_units_calls PRIVATE vexel_test_support)
vexel_link_show(windows_units_calls vexel_render_recorder)
target_link_libraries(windows_units_calls PRIVATE GTest::gtest_main)

foreach(name windows_units windows_units_calls)
  target_compile_definitions(${name} PRIVATE VEXEL_BINARY_DIR="${CMAKE_BINARY_DIR}"
                                             VEXEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endforeach()

# The programs that look at vexel.exe from inside Wine, type on vexel-xm.exe's console, and
# stand in for ffmpeg.exe to report what the video export sends it.
add_executable(wine_probe ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_probe.cpp)
target_link_libraries(wine_probe PRIVATE user32)
add_executable(wine_console ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_console.cpp)
target_link_libraries(wine_console PRIVATE user32)
add_executable(ffmpeg_standin ${CMAKE_CURRENT_SOURCE_DIR}/windows/ffmpeg_standin.cpp)
target_link_libraries(ffmpeg_standin PRIVATE Threads::Threads)
set_target_properties(ffmpeg_standin PROPERTIES OUTPUT_NAME ffmpeg RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standin)

# `windows_tests` builds them all; the list tells the Wine run which unit-test programs to start.
add_custom_target(windows_tests DEPENDS wine_probe wine_console ffmpeg_standin windows_units windows_units_calls)
file(WRITE ${CMAKE_BINARY_DIR}/unit_tests.txt "windows_units\nwindows_units_calls\n")

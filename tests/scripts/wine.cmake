# The Windows build under Wine (label windows): the exports and vexel-xm's offline modes equal
# to Linux, the video export's pipes to ffmpeg.exe, the real program's dialog and window under
# Xvfb, vexel-xm's keys on a console, the sound through waveOut into a private PulseAudio, and
# the unit tests cross-built with GoogleTest. One fixture builds the programs, makes the Wine
# prefix once and starts Wine, Xvfb and PulseAudio detached from the test run; another stops
# them. Skipped, with the reason, where a tool is missing.
find_program(VEXEL_WINE wine)
find_program(VEXEL_WINESERVER wineserver)
find_program(VEXEL_PULSEAUDIO pulseaudio)
find_program(VEXEL_PARECORD parecord)
find_program(VEXEL_FFMPEG ffmpeg)
find_program(VEXEL_XVFB Xvfb)
find_program(VEXEL_XDOTOOL xdotool)
set(_tools windows VEXEL_WINE VEXEL_WINESERVER VEXEL_PULSEAUDIO VEXEL_PARECORD VEXEL_FFMPEG VEXEL_XVFB VEXEL_XDOTOOL)
set(_missing "")
foreach(tool ${_tools})
  if(NOT (TARGET ${tool} OR ${tool}))
    string(REPLACE "VEXEL_" "" _name ${tool})
    string(TOLOWER ${_name} _name)
    list(APPEND _missing ${_name})
  endif()
endforeach()
if(_missing STREQUAL "" AND TARGET vexel AND TARGET vexel-xm)
  set(_state ${CMAKE_BINARY_DIR}/wine)
  set(_scripts ${CMAKE_CURRENT_SOURCE_DIR}/scripts)
  add_test(NAME wine_setup COMMAND ${_scripts}/wine_setup.sh ${CMAKE_BINARY_DIR} ${_state})
  add_test(NAME wine_cleanup COMMAND ${_scripts}/wine_cleanup.sh ${_state})
  # Not serial: its compiling shares the two cores with the other checks like any busy test,
  # rather than leaving one idle while the checks before it end.
  # Started early (COST), so that the checks after it need not wait at the end of the run.
  set_tests_properties(wine_setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 1200 LABELS windows COST 500)
  set_tests_properties(wine_cleanup PROPERTIES FIXTURES_CLEANUP wine LABELS windows)
  # The show's song, a small one of the fuzzers' corpus and, where Emscripten is installed, one
  # of its test songs: three writers' ideas of an XM file.
  set(_songs ${CMAKE_BINARY_DIR}/kwo.xm ${CMAKE_SOURCE_DIR}/fuzz/corpus/xm/one_channel_effects.xm)
  if(EXISTS /usr/share/emscripten/tests/sounds/bleep.xm)
    list(APPEND _songs /usr/share/emscripten/tests/sounds/bleep.xm)
  endif()
  add_test(NAME wine_exports COMMAND ${_scripts}/wine_exports.sh ${_state} ${CMAKE_CURRENT_BINARY_DIR}/wine_exports
                                     $<TARGET_FILE:vexel-xm> ${_songs})
  add_test(NAME wine_show COMMAND ${_scripts}/wine_show.sh ${_state} ${CMAKE_CURRENT_BINARY_DIR}/wine_show)
  add_test(NAME wine_sound COMMAND ${_scripts}/wine_sound.sh ${_state} ${CMAKE_CURRENT_BINARY_DIR}/wine_sound
                                   $<TARGET_FILE:vexel-xm> ${CMAKE_BINARY_DIR}/kwo.xm)
  add_test(NAME wine_units COMMAND ${_scripts}/wine_units.sh ${_state} ${CMAKE_CURRENT_BINARY_DIR}/wine_units)
  # The video export's plumbing: the Linux vexel finds this build of the stand-in as ffmpeg,
  # vexel.exe the cross-built one as ffmpeg.exe.
  add_executable(ffmpeg_standin ${CMAKE_CURRENT_SOURCE_DIR}/windows/ffmpeg_standin.cpp)
  target_link_libraries(ffmpeg_standin PRIVATE Threads::Threads)
  set_target_properties(ffmpeg_standin PROPERTIES OUTPUT_NAME ffmpeg
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/standin)
  add_test(NAME wine_video COMMAND ${_scripts}/wine_video.sh ${_state} ${CMAKE_CURRENT_BINARY_DIR}/wine_video
                                   ${CMAKE_CURRENT_BINARY_DIR}/standin)
  add_test(NAME wine_keys COMMAND ${_scripts}/wine_keys.sh ${_state} ${CMAKE_CURRENT_BINARY_DIR}/wine_keys
                                  ${CMAKE_BINARY_DIR}/kwo.xm)
  set_tests_properties(wine_exports wine_show wine_sound wine_units wine_video wine_keys PROPERTIES
                       FIXTURES_REQUIRED wine LABELS windows TIMEOUT 600 FAIL_REGULAR_EXPRESSION "FAIL")
  # Real time: the window, its keys and the sound want a machine not busy with the other checks.
  set_tests_properties(wine_show wine_sound PROPERTIES RUN_SERIAL TRUE)
else()
  add_test(NAME wine_skipped
           COMMAND ${CMAKE_COMMAND} -E echo "the Windows tests need mingw-w64, Wine, Xvfb, xdotool, PulseAudio and ffmpeg (missing: ${_missing})")
  set_tests_properties(wine_skipped PROPERTIES LABELS windows SKIP_REGULAR_EXPRESSION "missing")
endif()

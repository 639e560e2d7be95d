# The same tests again in two instrumented builds (nested under build/checks/), so that one
# `ctest` also runs:
#  - everything built by clang with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzers'
#    coverage, including a short bounded run of each fuzz target (fuzz/CMakeLists.txt);
#  - the sound layer's tests, which start and stop the mixing thread, built by gcc with
#    ThreadSanitizer.
# Both need a few minutes on two cores; -DVEXEL_CHECK_BUILDS=OFF leaves them out.
option(VEXEL_CHECK_BUILDS "Also build and run the sanitizer and fuzzer builds as tests" ON)
if(VEXEL_CHECK_BUILDS AND NOT (VEXEL_SANITIZE OR VEXEL_TSAN OR VEXEL_FUZZ))
  set(_check ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_build.sh)
  set(_common -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXEL_BUILD_SDL=OFF -DVEXEL_BUILD_BENCH=OFF
              -DVEXEL_CHECK_BUILDS=OFF)

  add_test(NAME check_asan_ubsan_and_fuzzing
           COMMAND ${_check} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/checks/asan-fuzz all
                   # The whole show at 60 fps is this build's slowest test by far and runs
                   # nothing the 10 fps renders and the whole headless show do not. The page's
                   # browser checks build their own Emscripten page, and the Wine checks their
                   # own mingw-w64 programs, the same as the ordinary build's: under the
                   # sanitizers they would only take minutes again.
                   -E "^RenderExport\\.WholeShowAt60Fps|^web_page_|^wine_" --
                   ${_common} -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVEXEL_FUZZ=ON
                   # -O1 and line tables only: the usual sanitizer build, and quicker to make.
                   "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG")

  add_test(NAME check_tsan_mixing_thread
           COMMAND ${_check} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/checks/tsan test_music_sound
                   -R "^Sound[A-Za-z]*\\." --
                   ${_common} -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DVEXEL_TSAN=ON)

  # Long and busy: started first, and given room.
  set_tests_properties(check_asan_ubsan_and_fuzzing check_tsan_mixing_thread PROPERTIES
                       TIMEOUT 2400 COST 1000 LABELS checks)
endif()

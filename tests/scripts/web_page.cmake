# The page in a real browser: the web target built, the checks' npm packages installed from
# the committed lock file, then Debian's headless Chromium driven by web/tests/*.mjs.
# Skipped, with the reason, where Emscripten, Chromium, Node.js or npm is not installed.
find_program(VEXEL_CHROMIUM NAMES chromium chromium-browser)
find_program(VEXEL_NODE node)
find_program(VEXEL_NPM npm)
if(TARGET web AND VEXEL_CHROMIUM AND VEXEL_NODE AND VEXEL_NPM AND TARGET vexel AND TARGET vexel-xm)
  set(_checks ${CMAKE_BINARY_DIR}/web-checks)
  add_test(NAME web_page_setup
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/web_setup.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${_checks})
  set_tests_properties(web_page_setup PROPERTIES FIXTURES_SETUP web_page TIMEOUT 1800 LABELS web RUN_SERIAL TRUE)
  set(_env "VEXEL_CHROMIUM=${VEXEL_CHROMIUM}")
  add_test(NAME web_page_frames
           COMMAND ${VEXEL_NODE} ${_checks}/frames.mjs ${CMAKE_BINARY_DIR}/web $<TARGET_FILE:vexel> ${_checks}/frames)
  add_test(NAME web_page_sound
           COMMAND ${VEXEL_NODE} ${_checks}/sound.mjs ${CMAKE_BINARY_DIR}/web $<TARGET_FILE:vexel-xm> $<TARGET_FILE:vexel>
                   ${_checks}/sound)
  add_test(NAME web_page_run
           COMMAND ${VEXEL_NODE} ${_checks}/run.mjs ${CMAKE_BINARY_DIR}/web $<TARGET_FILE:dialog_compare>)
  add_test(NAME web_page_scaling
           COMMAND ${VEXEL_NODE} ${_checks}/scaling.mjs ${CMAKE_BINARY_DIR}/web $<TARGET_FILE:crisp_compare>
                   ${_checks}/scaling)
  set_tests_properties(web_page_frames web_page_sound web_page_run web_page_scaling PROPERTIES
                       FIXTURES_REQUIRED web_page LABELS web ENVIRONMENT "${_env}" TIMEOUT 1200
                       FAIL_REGULAR_EXPRESSION "FAIL ")
  # Real time: the dialog, the click and Escape, the sound under stalls and the pacing want a
  # machine that is not also busy with the others.
  set_tests_properties(web_page_run web_page_sound PROPERTIES RUN_SERIAL TRUE)
else()
  set(_missing "")
  foreach(tool web VEXEL_CHROMIUM VEXEL_NODE VEXEL_NPM)
    if(NOT (TARGET ${tool} OR ${tool}))
      list(APPEND _missing ${tool})
    endif()
  endforeach()
  add_test(NAME web_page_skipped
           COMMAND ${CMAKE_COMMAND} -E echo "the page's tests need Emscripten, Chromium, Node.js and npm (missing: ${_missing})")
  set_tests_properties(web_page_skipped PROPERTIES LABELS web SKIP_REGULAR_EXPRESSION "missing")
endif()

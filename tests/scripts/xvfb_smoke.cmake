# The real SDL program in a real X server: dialog (its window checked pixel for pixel against
# the drawing, lettering included), window, Escape.
if(TARGET vexel AND VEXEL_BUILD_SDL)
  add_executable(dialog_compare ${CMAKE_SOURCE_DIR}/tests/tools/dialog_compare.cpp)
  target_link_libraries(dialog_compare PRIVATE vexel_platform)
  add_test(NAME xvfb_dialog_window_escape
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/xvfb_smoke.sh $<TARGET_FILE:vexel>
                   ${CMAKE_CURRENT_BINARY_DIR}/xvfb_smoke $<TARGET_FILE:dialog_compare>)
  set_tests_properties(xvfb_dialog_window_escape PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;VEXEL_NO_MESSAGE_BOXES=1")
endif()

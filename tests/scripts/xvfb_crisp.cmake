# The window's and the full screen's crisp scaling, checked on screenshots under Xvfb.
if(TARGET vexel AND VEXEL_BUILD_SDL)
  add_test(NAME xvfb_crisp_scaling
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/xvfb_crisp.sh $<TARGET_FILE:vexel>
                   $<TARGET_FILE:crisp_compare> ${CMAKE_CURRENT_BINARY_DIR}/xvfb_crisp)
  set_tests_properties(xvfb_crisp_scaling PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;VEXEL_NO_MESSAGE_BOXES=1")
endif()

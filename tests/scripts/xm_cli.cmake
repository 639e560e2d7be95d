# vexel-xm as a program: the CLI test runs the built player, and the terminal test plays the
# show's song under tmux with keys and checks that the terminal comes back as it was.
if(TARGET test_music_xm_cli AND TARGET vexel-xm)
  target_compile_definitions(test_music_xm_cli PRIVATE VEXEL_XM_PROGRAM="$<TARGET_FILE:vexel-xm>")
  add_dependencies(test_music_xm_cli vexel-xm)
endif()
if(TARGET vexel-xm AND TARGET vexel_data)
  add_test(NAME xm_terminal_keys
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/xm_terminal_test.sh $<TARGET_FILE:vexel-xm>
                   ${CMAKE_BINARY_DIR}/kwo.xm ${CMAKE_CURRENT_BINARY_DIR}/xm_terminal)
  # 77: tmux is missing; the test is skipped rather than failed.
  set_tests_properties(xm_terminal_keys PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()

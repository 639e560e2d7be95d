# `cmake --install` into a scratch prefix: the installed vexel finds its data in share/vexel.
if(TARGET vexel)
  add_test(NAME install_layout
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/install_layout.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
                   ${CMAKE_CURRENT_BINARY_DIR}/install_layout)
  set_tests_properties(install_layout PROPERTIES TIMEOUT 120)
endif()

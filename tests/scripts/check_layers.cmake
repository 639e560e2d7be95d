# The layers keep their one-way order: a quick look at every #include of the sources.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME check_layers COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_layers.py
                                     ${CMAKE_SOURCE_DIR})
endif()

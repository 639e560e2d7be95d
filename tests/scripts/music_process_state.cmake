# The player's state lives in its contexts: the music library's writable data, read with nm.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND CMAKE_NM)
  add_test(NAME music_process_state
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/scripts/music_process_state.py ${CMAKE_NM}
                   $<TARGET_FILE:vexel_music>)
endif()

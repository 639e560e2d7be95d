# windows.cmake — the Windows build as a target of the ordinary build. `cmake --build build
# --target windows` cross-compiles vexel.exe and vexel-xm.exe with mingw-w64 under
# build/windows (statically linked: only Windows' own DLLs are imported), puts the native
# build's kwo.dat and kwo.xm beside them (the generator stays a Linux tool), and packs
# vexel-win64.zip. Without mingw-w64 the target is not there and nothing else changes.
find_program(VEXEL_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(VEXEL_MINGW_WINDRES x86_64-w64-mingw32-windres)
if(VEXEL_MINGW_CXX AND VEXEL_MINGW_WINDRES AND EXISTS /usr/x86_64-w64-mingw32/include/zlib.h)
  set(VEXEL_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
  set(VEXEL_WINDOWS_CONFIGURE ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${VEXEL_WINDOWS_DIR}
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
      -DCMAKE_BUILD_TYPE=Release -DVEXEL_DATA_DIR=${CMAKE_BINARY_DIR}
      -DVEXEL_BUILD_SDL=OFF -DVEXEL_BUILD_BENCH=OFF)
  if(CCACHE_PROGRAM)
    list(APPEND VEXEL_WINDOWS_CONFIGURE -DCMAKE_CXX_COMPILER_LAUNCHER=${CCACHE_PROGRAM})
  endif()
  # The zip holds one folder: the two programs (stripped), the data and a short README.txt.
  set(_pack ${VEXEL_WINDOWS_DIR}/vexel-win64)
  find_program(VEXEL_MINGW_STRIP x86_64-w64-mingw32-strip)
  add_custom_target(windows
    COMMAND ${VEXEL_WINDOWS_CONFIGURE}
    COMMAND ${CMAKE_COMMAND} --build ${VEXEL_WINDOWS_DIR} --parallel 2 --target vexel vexel-xm
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_BINARY_DIR}/kwo.dat ${CMAKE_BINARY_DIR}/kwo.xm ${VEXEL_WINDOWS_DIR}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_pack}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_pack}
    COMMAND ${CMAKE_COMMAND} -E copy ${VEXEL_WINDOWS_DIR}/vexel.exe ${VEXEL_WINDOWS_DIR}/vexel-xm.exe
            ${CMAKE_BINARY_DIR}/kwo.dat ${CMAKE_BINARY_DIR}/kwo.xm ${CMAKE_SOURCE_DIR}/platform/win32/README.txt ${_pack}
    COMMAND ${VEXEL_MINGW_STRIP} ${_pack}/vexel.exe ${_pack}/vexel-xm.exe
    COMMAND ${CMAKE_COMMAND} -E chdir ${VEXEL_WINDOWS_DIR} ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/vexel-win64.zip
            --format=zip vexel-win64
    DEPENDS vexel_data vexel_icons
    COMMENT "Cross-building the Windows programs with mingw-w64 in ${VEXEL_WINDOWS_DIR}"
    USES_TERMINAL VERBATIM)
  # The programs the Wine checks need besides vexel.exe and vexel-xm.exe (tests/scripts/wine.cmake).
  add_custom_target(windows_tests
    COMMAND ${CMAKE_COMMAND} --build ${VEXEL_WINDOWS_DIR} --parallel 2 --target windows_tests
    DEPENDS windows
    COMMENT "Cross-building the Windows test programs"
    USES_TERMINAL VERBATIM)
endif()

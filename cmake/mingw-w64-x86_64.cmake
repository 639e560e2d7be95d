# mingw-w64-x86_64.cmake — cross-compiling for 64-bit Windows with Debian's mingw-w64 (GCC,
# posix threads, so std::thread and std::mutex work). Used by the `windows` target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VEXEL_MINGW_PREFIX x86_64-w64-mingw32)

# The -posix variants carry the C++ threads; the plain names point at either flavour.
find_program(CMAKE_C_COMPILER NAMES ${VEXEL_MINGW_PREFIX}-gcc-posix ${VEXEL_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${VEXEL_MINGW_PREFIX}-g++-posix ${VEXEL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${VEXEL_MINGW_PREFIX}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${VEXEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Nothing to ship beside the programs but the system's own DLLs: the C++ runtime, winpthreads
# and zlib go into each executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

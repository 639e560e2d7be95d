# web.cmake — the browser build as a target of the ordinary build. `cmake --build build
# --target web` configures an Emscripten build of web/ under build/web and builds the page
# there (index.html, vexel.js, vexel.wasm, and the generated kwo.dat and kwo.xm copied beside
# them). Without Emscripten the target is not there and nothing else changes.
find_program(VEXEL_EMCMAKE emcmake)
if(VEXEL_EMCMAKE)
  set(VEXEL_WEB_DIR ${CMAKE_BINARY_DIR}/web)
  # Debian's Emscripten runs its JavaScript optimiser on the system's Node.js modules.
  set(VEXEL_EM_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  # Configured once; after that its own build notices a change to web/CMakeLists.txt (the
  # configure step costs seconds on every test run otherwise).
  add_custom_command(OUTPUT ${VEXEL_WEB_DIR}/CMakeCache.txt
    COMMAND ${VEXEL_EM_ENV} ${VEXEL_EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR}/web -B ${VEXEL_WEB_DIR}
            -DCMAKE_BUILD_TYPE=Release -DVEXEL_DATA_DIR=${CMAKE_BINARY_DIR}
    COMMENT "Configuring the page's Emscripten build in ${VEXEL_WEB_DIR}"
    VERBATIM)
  add_custom_target(web
    COMMAND ${VEXEL_EM_ENV} ${CMAKE_COMMAND} --build ${VEXEL_WEB_DIR} --parallel 2
    DEPENDS vexel_data ${VEXEL_WEB_DIR}/CMakeCache.txt
    COMMENT "Building the page with Emscripten in ${VEXEL_WEB_DIR}"
    USES_TERMINAL VERBATIM)
endif()

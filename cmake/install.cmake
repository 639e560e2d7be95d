# install.cmake — where `cmake --install` puts the program: binaries in bin, the show's data in
# share/vexel (where vexel looks, beside ../share/vexel of its own directory), a desktop entry
# and the icon in the freedesktop places.
include(GNUInstallDirs)

install(TARGETS vexel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool vexel-xm vexel-assets)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/kwo.dat ${CMAKE_BINARY_DIR}/kwo.xm DESTINATION ${CMAKE_INSTALL_DATADIR}/vexel)
install(FILES ${CMAKE_SOURCE_DIR}/resources/vexel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32)
  install(FILES ${CMAKE_BINARY_DIR}/icons/vexel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vexel.png)
endforeach()

# What `cmake --install` puts where: the program, the game's files under
# share/zandolin (the program finds them there, see shell/src/DataFolder.cpp),
# and what a Linux desktop needs to show the game in its menus and software
# centres. The player's own files never go here (shell/src/UserFolders.cpp).

install(TARGETS zandolin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zandolin)

install(FILES ${PROJECT_SOURCE_DIR}/desktop/${ZANDOLIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The stage editor for stage makers, with its own menu entry, and the solver
# it runs beside itself to prove a stage can be cleared.
if(TARGET zandolin-editor)
  install(TARGETS zandolin-editor zandolin_solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/${ZANDOLIN_APP_ID}.Editor.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

configure_file(${PROJECT_SOURCE_DIR}/desktop/${ZANDOLIN_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/desktop/${ZANDOLIN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/desktop/${ZANDOLIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/${size}x${size}/apps/${ZANDOLIN_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the changelog go in compressed, as Debian's policy asks;
# -n keeps the archives the same from build to build.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/desktop/zandolin.6.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/desktop/zandolin.6 > ${PROJECT_BINARY_DIR}/desktop/zandolin.6.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/desktop/zandolin.6
  VERBATIM)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/desktop/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/desktop/changelog > ${PROJECT_BINARY_DIR}/desktop/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/desktop/changelog
  VERBATIM)
add_custom_target(zandolin_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/desktop/zandolin.6.gz
                                            ${PROJECT_BINARY_DIR}/desktop/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/desktop/zandolin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/copyright ${PROJECT_BINARY_DIR}/desktop/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zandolin)

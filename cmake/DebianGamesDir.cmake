# Run by CPack on the staged package: Debian keeps games' programs in
# /usr/games. The game's files stay in /usr/share/zandolin, which is
# ../share/zandolin from there as from /usr/bin, so the program finds them.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${staged}/bin/zandolin")
  file(MAKE_DIRECTORY "${staged}/games")
  file(RENAME "${staged}/bin/zandolin" "${staged}/games/zandolin")
  file(GLOB left "${staged}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${staged}/bin")
  endif()
endif()

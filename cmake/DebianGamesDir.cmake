# Run by CPack on the staged package: Debian keeps games' programs in
# /usr/games. The game's files stay in /usr/share/zandolin, which is
# ../share/zandolin from there as from /usr/bin, so the program finds them.
# The editor and the solver go along, so the editor still finds the solver
# beside itself.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
foreach(program zandolin zandolin-editor zandolin_solve)
  if(EXISTS "${staged}/bin/${program}")
    file(MAKE_DIRECTORY "${staged}/games")
    file(RENAME "${staged}/bin/${program}" "${staged}/games/${program}")
  endif()
endforeach()
if(EXISTS "${staged}/bin")
  file(GLOB left "${staged}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${staged}/bin")
  endif()
endif()

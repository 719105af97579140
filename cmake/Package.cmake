# A Debian package of the install: `cpack -G DEB` in the build folder makes
# zandolin_<version>_<arch>.deb. Its library dependencies are read from the
# program by dpkg-shlibdeps, so they follow whatever the build linked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zandolin developers")
set(CPACK_PACKAGE_CONTACT "The Zandolin developers <zandolin@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling action game with a rolling ball")
set(CPACK_PACKAGE_DESCRIPTION
    "Steer a rolling ball with the arrow keys through 20 stages of blocks,\n"
    "water, spikes, springs, conveyors and seven kinds of enemies: roll, jump\n"
    "and dash to the goal flag before your life drains away. Every session\n"
    "is recorded and can be watched again.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/zandolin/zandolin")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The form's Japanese font is looked for through fontconfig; this one has the
# glyphs, and without any the stage label is simply not written.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Debian installs under /usr whatever prefix the build was configured for;
# the program finds its data relative to itself there.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianGamesDir.cmake)
include(CPack)

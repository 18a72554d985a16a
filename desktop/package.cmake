# What an installation adds beyond the programs, the data set (with its example scripts)
# and the desktop entry: the manual pages, the bash completion and the Debian package made by
# CPack (`cpack -G DEB` in the build directory; scripts/package builds one).

# The manual pages, written in scdoc and turned into roff (and compressed, as Debian
# keeps them) at build time.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(man_pages)
foreach(page plandex plandex-levels)
  set(source ${CMAKE_SOURCE_DIR}/desktop/man/${page}.1.scd)
  set(roff ${CMAKE_BINARY_DIR}/man/${page}.1)
  add_custom_command(OUTPUT ${roff} ${roff}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${SCDOC} < ${source} > ${roff}
    COMMAND ${GZIP} -9 -n -c ${roff} > ${roff}.gz
    DEPENDS ${source}
    COMMENT "Making the manual page ${page}(1)")
  list(APPEND man_pages ${roff} ${roff}.gz)
  install(FILES ${roff}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})

# Where bash-completion looks for a command's completion: a file named after it.
install(FILES desktop/completion/plandex desktop/completion/plandex-levels
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The Debian package.
set(PLANDEX_PACKAGE_MAINTAINER "Plandex developers <plandex@example.org>"
    CACHE STRING "The Maintainer of the Debian package")
configure_file(desktop/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES desktop/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plandex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PLANDEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLANDEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Debian packages of the shared libraries the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "level editor for a 3-D action game
Plandex edits the level file of a 3-D action game: 100 level slots, each
three 128 x 128 planes of walls, objects and information values, painted
with the mouse and keyboard in a window, one level at a time as a zoomable
map, with a first-person view, regions to copy and paste, and the round
trip through the Tiled map editor.
.
plandex-levels lists, checks and draws the levels of a level file and
trades them with Tiled from the command line. A demo data set is included.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# Installation (cmake --install build --prefix P) and the Debian package (cpack -G DEB, or
# scripts/package.sh). An installed tessera finds its data relative to its own file
# (PREFIX/bin/tessera reads PREFIX/share/tessera/data), so any prefix works.
include(GNUInstallDirs)
set(TESSERA_SHARE_DIR ${CMAKE_INSTALL_DATAROOTDIR}/tessera)
set(TESSERA_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tessera)

install(TARGETS tessera RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY data/ DESTINATION ${TESSERA_SHARE_DIR}/data)
# What running the demo in place leaves behind is not part of it.
install(DIRECTORY game/ DESTINATION ${TESSERA_SHARE_DIR}/demo
        PATTERN extensions.txt EXCLUDE
        PATTERN "*.savegame" EXCLUDE
        PATTERN "*.unsaved" EXCLUDE
        PATTERN screenshots EXCLUDE)
install(FILES README.md cmake/debian/copyright DESTINATION ${TESSERA_DOC_DIR})
# Debian wants the package's changes in a changelog compressed with gzip -9.
configure_file(cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
set(TESSERA_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
file(ARCHIVE_CREATE OUTPUT ${TESSERA_CHANGELOG} PATHS ${CMAKE_BINARY_DIR}/changelog
     FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
install(FILES ${TESSERA_CHANGELOG} DESTINATION ${TESSERA_DOC_DIR})
configure_file(docs/tessera.1 ${CMAKE_BINARY_DIR}/tessera.1 @ONLY)
file(ARCHIVE_CREATE OUTPUT ${CMAKE_BINARY_DIR}/tessera.1.gz PATHS ${CMAKE_BINARY_DIR}/tessera.1
     FORMAT raw COMPRESSION GZip COMPRESSION_LEVEL 9)
install(FILES ${CMAKE_BINARY_DIR}/tessera.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY docs/ DESTINATION ${TESSERA_DOC_DIR}/docs PATTERN tessera.1 EXCLUDE)

set(CPACK_PACKAGE_NAME tessera)
set(CPACK_PACKAGE_VENDOR "Tessera")
set(CPACK_PACKAGE_CONTACT "Tessera developers <tessera@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D engine for games built of textured cubes")
set(CPACK_PACKAGE_DESCRIPTION "Tessera runs a game described by a world file, an XML settings file and a
Lua 5.1 script, with a player that walks, drives or flies, an in-game world
editor, static shadows, water and a sky. tessera --new mygame writes a starter
game, tessera mygame runs it, tessera --demo copies the demo game and runs it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not "games": that section is for games installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are the Debian packages of the libraries the program links, as
# dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# Installation and the Debian package.
#
#   cmake --install build --prefix /some/root     the installed layout below
#   (cd build && cpack -G DEB)                    a .deb of it (tools/package.sh does both)
#
# Layout under the prefix (/usr in the package):
#   games/booster                                  the game; it finds its data at ../share/booster
#   share/booster/                                 the authored data (data/)
#   share/applications/<id>.desktop                the desktop entry
#   share/icons/hicolor/<size>/apps/booster.png    the icon, drawn by tools/package/make_icons.py
#   share/metainfo/<id>.metainfo.xml               AppStream metainfo
#   share/man/man6/booster.6.gz                    the manual page, made from --help by help2man
#   share/doc/booster/copyright, changelog.gz, README.md.gz (the manual page points to it)
set(BOOSTER_APP_ID "org.booster.Booster" CACHE STRING "Reverse-DNS id of the desktop entry and metainfo")

include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

install(TARGETS booster RUNTIME DESTINATION games)
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/booster)
install(FILES packaging/booster.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${BOOSTER_APP_ID}.desktop)
file(GLOB BOOSTER_ICON_SIZES RELATIVE ${CMAKE_SOURCE_DIR}/packaging/icons ${CMAKE_SOURCE_DIR}/packaging/icons/*)
foreach(size ${BOOSTER_ICON_SIZES})
  install(FILES packaging/icons/${size}/booster.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
configure_file(packaging/booster.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${BOOSTER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${BOOSTER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Compressed the way Debian wants it: gzip -9 without a name or time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
set(BOOSTER_PACKAGING_OUTPUTS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README, which --help and the manual page refer to.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/README.md.gz
                   COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/README.md > ${CMAKE_BINARY_DIR}/packaging/README.md.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/README.md)
list(APPEND BOOSTER_PACKAGING_OUTPUTS ${CMAKE_BINARY_DIR}/packaging/README.md.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/README.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

find_program(HELP2MAN_PROGRAM help2man)
if(HELP2MAN_PROGRAM)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/booster.6.gz
                     COMMAND ${HELP2MAN_PROGRAM} --no-info --section=6 "--name=a rocket game played in short runs"
                             --include=${CMAKE_SOURCE_DIR}/packaging/booster.h2m
                             --output=${CMAKE_BINARY_DIR}/packaging/booster.6
                             $<TARGET_FILE:booster>
                     COMMAND ${GZIP_PROGRAM} -9nf ${CMAKE_BINARY_DIR}/packaging/booster.6
                     DEPENDS booster ${CMAKE_SOURCE_DIR}/packaging/booster.h2m VERBATIM)
  list(APPEND BOOSTER_PACKAGING_OUTPUTS ${CMAKE_BINARY_DIR}/packaging/booster.6.gz)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/booster.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no manual page (tools/install-deps.sh installs it)")
endif()
add_custom_target(packaging_files ALL DEPENDS ${BOOSTER_PACKAGING_OUTPUTS})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME booster)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The booster developers")
set(CPACK_PACKAGE_CONTACT "The booster developers <booster@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rocket game played in short runs")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-player 3D game played in short runs: launch the rocket from its pad\n\
with a tap, hold to slow time and turn its nose, release to boost, and fly as\n\
far as the tank allows over an endless park of blocks, money crates and\n\
clouds. Between runs, spend the money on upgrades of the rocket and its pad,\n\
and on skins for the rocket, its flame, the pad and the park.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text is drawn with a DejaVu font read from the system at run time.
# SDL opens OpenGL and EGL at run time, so the linker records no dependency on them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
include(CPack)

# The Debian package (scripts/package.sh): what `cmake --install` puts under
# the prefix, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvo")
# A placeholder of the reserved example domain until the package has a
# maintainer with an address of their own.
set(CPACK_PACKAGE_CONTACT "Tarvo maintainers <maintainers@tarvo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop media organiser: playlists, media catalogues, tags")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvo builds and edits a working list of media files, keeps saved M3U
playlists and catalogues of removable media (discs, USB sticks, memory
cards), reads and writes tags (ID3v1 and the tag each file carries: ID3v2,
Vorbis comments, MP4 items, APE), and hands files to an external media
player, starting it with a playlist or remote-controlling it. It does not
play audio itself.
.
tarvo-bridge lets Tarvo drive players that speak MPRIS 2 on the D-Bus
session bus, or their own remote commands, where it expects WinAMP or NAD.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program and its plug-in link come from dpkg-shlibdeps;
# the toolkit's platform plug-ins are loaded at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Without the Wayland platform plug-in a Wayland desktop runs Tarvo through
# XWayland, if at all.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What the package says of itself: its copyright and changelog, the manual
# pages of both programs, and the lintian tags that do not apply.
include(GNUInstallDirs)
find_program(TARVO_GZIP gzip REQUIRED)
set(_doc ${CMAKE_BINARY_DIR}/package-doc)
configure_file(${CMAKE_SOURCE_DIR}/package/changelog.in ${_doc}/changelog @ONLY)
set(_compressed)
foreach(source IN ITEMS ${_doc}/changelog ${CMAKE_SOURCE_DIR}/package/tarvo.1
                        ${CMAKE_SOURCE_DIR}/package/tarvo-bridge.1)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${_doc}/${name}.gz
                     COMMAND ${TARVO_GZIP} -9 -n -c ${source} > ${_doc}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND _compressed ${_doc}/${name}.gz)
endforeach()
add_custom_target(package_documents ALL DEPENDS ${_compressed})
set(_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvo)
install(FILES ${_doc}/changelog.gz ${CMAKE_SOURCE_DIR}/package/copyright DESTINATION ${_docdir})
install(FILES ${_doc}/tarvo.1.gz ${_doc}/tarvo-bridge.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/package/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME tarvo)

include(CPack)

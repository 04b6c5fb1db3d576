# What a desktop needs beside the program, and the Debian package of the whole install.
#
# The install adds the menu entry, the icons (made by scripts/make-icons.sh), the man page
# compressed, and the copyright and changelog files. `cmake --build build --target package` (or
# scripts/make-package.sh) makes the Debian package of exactly what `cmake --install` installs,
# with /usr as its prefix.

# Directories the install creates are open to all readers whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# ---- Compressed documentation ---------------------------------------------------------------
# gzip -n leaves out the name and time, so the same sources give the same package.
find_program(GZIP gzip REQUIRED)
set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(COMPRESSED_DOCS_DIR ${CMAKE_BINARY_DIR}/compressed-docs)
set(MAN_PAGES ${COMPRESSED_DOCS_DIR}/nuclide3d.1.gz ${COMPRESSED_DOCS_DIR}/nuclide3d-start.1.gz)
set(CHANGELOG ${COMPRESSED_DOCS_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${MAN_PAGES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${COMPRESSED_DOCS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/nuclide3d.1 ${COMPRESSED_DOCS_DIR}
  COMMAND ${GZIP} -9nf ${COMPRESSED_DOCS_DIR}/nuclide3d.1
  # One page describes both commands: the launcher's page is a link to it.
  COMMAND ${CMAKE_COMMAND} -E create_symlink nuclide3d.1.gz ${COMPRESSED_DOCS_DIR}/nuclide3d-start.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/nuclide3d.1
  COMMENT "Compressing the man page")
add_custom_command(
  OUTPUT ${CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${COMPRESSED_DOCS_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PACKAGING_DIR}/changelog ${COMPRESSED_DOCS_DIR}
  COMMAND ${GZIP} -9nf ${COMPRESSED_DOCS_DIR}/changelog
  DEPENDS ${PACKAGING_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(compressed_docs ALL DEPENDS ${MAN_PAGES} ${CHANGELOG})

install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PACKAGING_DIR}/copyright ${CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PACKAGING_DIR}/nuclide3d.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PACKAGING_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "*.png")

file(READ ${PACKAGING_DIR}/changelog changelog_text)

# ---- AppStream metainfo ------------------------------------------------------------------------
# What software centres show: the summary, the description, screenshots and the desktop entry. The
# site is where the project publishes its web page (build/web/), with the screenshots beside it in
# screenshots/; the component id is the site's name reversed, as AppStream asks.
set(NUCLIDE3D_SITE "https://c-seed-f3076cb5.example/nuclide3d/" CACHE STRING
    "Address of the project's site, ending in /: the homepage and the screenshots of its metainfo")
set(NUCLIDE3D_APPSTREAM_ID "example.c_seed_f3076cb5.nuclide3d" CACHE STRING
    "AppStream component id of the desktop application (reverse domain name)")
# The release's date, from the newest changelog entry's " -- NAME <ADDRESS>  Sun, 13 Dec 2026".
if(NOT changelog_text MATCHES "\n -- [^\n]*>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])")
  message(FATAL_ERROR "packaging/changelog's newest entry has no date")
endif()
set(release_day ${CMAKE_MATCH_1})
set(release_year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} release_month)
math(EXPR release_month "${release_month} + 1")
string(LENGTH "${release_day}" day_digits)
if(day_digits EQUAL 1)
  set(release_day "0${release_day}")
endif()
if(release_month LESS 10)
  set(release_month "0${release_month}")
endif()
set(NUCLIDE3D_RELEASE_DATE "${release_year}-${release_month}-${release_day}")
set(METAINFO_FILE ${CMAKE_BINARY_DIR}/${NUCLIDE3D_APPSTREAM_ID}.metainfo.xml)
configure_file(${PACKAGING_DIR}/nuclide3d.metainfo.xml.in ${METAINFO_FILE} @ONLY)
install(FILES ${METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# ---- The Debian package ----------------------------------------------------------------------
# The newest changelog entry names the version and the maintainer; it must be this version's.
if(NOT changelog_text MATCHES "^nuclide3d \\(([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog does not start with a 'nuclide3d (VERSION)' entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's newest entry is version ${CMAKE_MATCH_1}, the project "
                      "is ${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()
if(NOT changelog_text MATCHES "\n -- ([^\n<]+ <[^\n>]+>)  ")
  message(FATAL_ERROR "packaging/changelog's newest entry has no ' -- NAME <ADDRESS>  DATE' line")
endif()
set(CPACK_PACKAGE_CONTACT "${CMAKE_MATCH_1}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nuclide3d)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive 3D viewer of the chart of nuclides")
# The long description as the control file shows it: lines of at most 80 characters, an empty
# line between paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "nuclide3d shows the chart of nuclides as solid columns on a grid of neutron"
  "number N and proton number Z. Each column's height shows a nuclear property"
  "and its colour the way the nuclide decays. The user flies a camera over the"
  "chart with the keyboard, reads each nuclide's element symbol and mass number,"
  "and picks a nuclide with Space. Its N and Z go to the file config.nz, where a"
  "calling program finds them."
  ""
  "The menu entry starts nuclide3d-start, which runs the viewer in the user's own"
  "working directory, ~/.local/share/nuclide3d.")
# Named nuclide3d_VERSION_ARCH.deb; a version without a revision: the project packages itself.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries the executable links, found by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help screen draws its text with the console font of console-data, and falls back to a
# small built-in font without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS console-data)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

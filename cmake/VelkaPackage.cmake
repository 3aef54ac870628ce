# The Debian package, made by CPack from an installed tree: `cmake --build build --target package`
# (or `cpack -G DEB` in the build folder) writes velka_<version>_<arch>.deb into the build folder.
# The libraries it needs are read from the programs (dpkg-shlibdeps); what they load at run time
# without linking it (Qt's platform and image plugins, OCR and speech data, the fonts and icons)
# is named by hand. The programs' symbols ask for libsqlcipher1 (>= 4.6.1), which only
# bookworm-backports gives (bookworm's own is 3.4).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velka)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velka developers <velka@tavemoor.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal relationship manager")
set(CPACK_PACKAGE_DESCRIPTION "Velka keeps the people you know, every touch with them, your projects and
the links worth passing on. It works out who is going cold, which follow-ups
and introductions to suggest and who would like a given link, and drafts a
short personal line for each. AI chat apps can reach it over MCP through a
small helper program. Everything stays on this computer in one encrypted
database whose key lives in the login keyring.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsqlcipher1 (>= 4.6.1), qt6-qpa-plugins, libqt6svg6, tesseract-ocr-eng, pocketsphinx-en-us, fonts-inter, adwaita-icon-theme, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | libkf5wallet-bin, evolution-data-server")
# Depends made to name each package once, and every file dated by the commit (SOURCE_DATE_EPOCH,
# else the commit's time), after CPack wrote the package.
set(CPACK_VELKA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/repack-deb.cmake)
# The package is made from the build's programs without their debugging sections.
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
# The copyright and changelog every Debian package carries in its documentation folder.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9 -n -c changelog > changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
add_custom_target(velka_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/velka)
include(CPack)

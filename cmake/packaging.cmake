# Install rules and the packages. Included from the top CMakeLists.txt after
# app/, so that the program's target is known when it exists.
#
#   cmake --install DIR [--prefix P]   the program, its manual page, the
#                                      samples and the copyright file
#   cpack (the `package` target)       the Debian package of the same files
#
# The Windows build makes a ZIP instead (windows-package.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows-package.cmake)
  return()
endif()

include(GNUInstallDirs)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH dorvane_source_root)
include(${CMAKE_CURRENT_LIST_DIR}/manual_page.cmake)

if(TARGET dorvane)
  install(TARGETS dorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${dorvane_source_root}/samples/FIRST.BBS ${dorvane_source_root}/samples/SECOND.BBS
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/samples)

# The copyright file, where Debian looks for it, made from LICENSE.
set(LICENSE ${dorvane_source_root}/LICENSE)
set(OUTPUT ${CMAKE_BINARY_DIR}/copyright)
include(${CMAKE_CURRENT_LIST_DIR}/debian_copyright.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LICENSE})
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page names the place of the samples. In the build directory it
# is written for the configured prefix (`man ./dorvane.1` there); the
# installed page is written again for the prefix it is installed to, and
# gzipped where gzip exists.
set(dorvane_manual_template ${dorvane_source_root}/dorvane.1.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dorvane_manual_template})
dorvane_write_manual(${dorvane_manual_template} ${CMAKE_BINARY_DIR}/dorvane.1
  ${CMAKE_INSTALL_FULL_DOCDIR}/samples)
find_program(DORVANE_GZIP gzip)
if(DORVANE_GZIP)
  set(dorvane_installed_manual dorvane.1.gz)
else()
  set(dorvane_installed_manual dorvane.1)
endif()

# The changelog in Debian's format, whose newest entry is this version.
set(dorvane_changelog ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dorvane_changelog})
file(STRINGS ${dorvane_changelog} dorvane_changelog_top LIMIT_COUNT 1)
if(NOT dorvane_changelog_top MATCHES "^dorvane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog does not begin with version ${PROJECT_VERSION}: ${dorvane_changelog_top}")
endif()
if(DORVANE_GZIP)
  dorvane_gzip(${dorvane_changelog} ${CMAKE_BINARY_DIR}/changelog.gz ${DORVANE_GZIP})
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${dorvane_changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(CODE "
  include(\"${CMAKE_CURRENT_LIST_DIR}/manual_page.cmake\")
  set(docdir \"${CMAKE_INSTALL_DOCDIR}\")
  if(NOT IS_ABSOLUTE \"\${docdir}\")
    set(docdir \"\${CMAKE_INSTALL_PREFIX}/\${docdir}\")
  endif()
  set(page \"${CMAKE_BINARY_DIR}/installed-manual/${dorvane_installed_manual}\")
  dorvane_write_manual(\"${dorvane_manual_template}\" \"\${page}\" \"\${docdir}/samples\"
    GZIP \"${DORVANE_GZIP}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\"
    TYPE FILE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES \"\${page}\")
")

# CPack would otherwise fall back to a made-up version of its own.
if(NOT PROJECT_VERSION)
  message(FATAL_ERROR "packaging.cmake needs the project's version: include it from the top CMakeLists.txt")
endif()

set(CPACK_PACKAGE_NAME dorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "DORVANE developers")
set(CPACK_PACKAGE_CONTACT "DORVANE developers <dorvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge two VORN 2.x user logs into a new USERLOG.BBS")
set(CPACK_RESOURCE_FILE_LICENSE ${dorvane_source_root}/LICENSE)
set(CPACK_STRIP_FILES ON)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "dorvane copies every record of two bulletin-board user logs (fixed
512-byte records) into a new USERLOG.BBS in the current directory. A
record of the second log whose user name already occurred is marked
deleted, for the board's user-log editor to remove. It reports on a
full-screen 80-column text console.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "DORVANE developers <dorvane@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Linux cross build packages for its target (arm64, armhf, ...), not for
# this machine's architecture.
if(DORVANE_DEB_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DORVANE_DEB_ARCHITECTURE})
endif()
# The package's run-time dependencies come from the binary itself when the
# Debian tool for that is installed; otherwise the C++ runtime is named.
find_program(DORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DORVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libtinfo6")
endif()

include(CPack)

if(DORVANE_BUILD_TESTS)
  # The install rules put every file where the manual and the package say.
  add_test(NAME install_layout
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install_check
      -DWITH_PROGRAM=$<TARGET_EXISTS:dorvane>
      -DMANUAL=${dorvane_installed_manual}
      -P ${dorvane_source_root}/tools/tests/check_install.cmake)
endif()

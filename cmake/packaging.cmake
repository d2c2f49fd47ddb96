# Install rules and the Debian package. Included from the top CMakeLists.txt
# after app/, so that the program's target is known when it exists.
include(GNUInstallDirs)

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH dorvane_source_root)

if(TARGET dorvane)
  install(TARGETS dorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${dorvane_source_root}/dorvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${dorvane_source_root}/samples/FIRST.BBS ${dorvane_source_root}/samples/SECOND.BBS
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/dorvane/samples)

# CPack would otherwise fall back to a made-up version of its own.
if(NOT PROJECT_VERSION)
  message(FATAL_ERROR "packaging.cmake needs the project's version: include it from the top CMakeLists.txt")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "DORVANE developers")
set(CPACK_PACKAGE_CONTACT "DORVANE developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge two VORN 2.x user logs into a new USERLOG.BBS")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "dorvane copies every record of two bulletin-board user logs (fixed
512-byte records) into a new USERLOG.BBS in the current directory. A
record of the second log whose user name already occurred is marked
deleted, for the board's user-log editor to remove. It reports on a
full-screen 80-column text console.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "DORVANE developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package's run-time dependencies come from the binary itself when the
# Debian tool for that is installed; otherwise the C++ runtime is named.
find_program(DORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DORVANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)

if(DORVANE_BUILD_TESTS)
  # The install rules put every file where the manual and the package say.
  add_test(NAME install_layout
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install_check
      -DWITH_PROGRAM=$<TARGET_EXISTS:dorvane>
      -P ${dorvane_source_root}/tools/tests/check_install.cmake)
endif()

# The tests of the Windows cross build. GoogleTest is compiled here from the
# sources that Debian's googletest package installs, with the cross
# compiler; the test programs run under wine through a wrapper script that
# gives the build a wine prefix of its own (made on first use).
set(DORVANE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest sources, compiled for the cross build")
if(NOT EXISTS ${DORVANE_GOOGLETEST_SOURCE}/CMakeLists.txt)
  # DORVANE_BUILD_TESTS=ON then fails where it looks for GoogleTest.
  message(STATUS "No GoogleTest sources in ${DORVANE_GOOGLETEST_SOURCE} (Debian's googletest): no tests")
  return()
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its old minimum CMake version would otherwise warn about the release
# build's optimisation across files.
set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
add_subdirectory(${DORVANE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest is compiled as it is, not optimised across files: there the
# cross compiler warns about its visibility attributes, which Windows lacks.
set_target_properties(gtest gtest_main PROPERTIES
  INTERPROCEDURAL_OPTIMIZATION OFF INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF)
# Newer GoogleTest sources name their targets GTest::gtest themselves.
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

find_program(DORVANE_WINE NAMES wine wine64)
find_program(DORVANE_WINEBOOT wineboot)
find_program(DORVANE_WINESERVER NAMES wineserver wineserver64
  PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine/bin)
if(NOT DORVANE_WINE OR NOT DORVANE_WINEBOOT OR NOT DORVANE_WINESERVER)
  message(WARNING "wine is not installed: the Windows tests build but cannot run")
endif()
set(DORVANE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh.in ${CMAKE_BINARY_DIR}/run-under-wine
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

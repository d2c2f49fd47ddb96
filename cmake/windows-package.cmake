# The Windows package: dorvane-<version>-win64.zip, one folder holding
# dorvane.exe, the README and the licence as text files with Windows line
# ends, and the two sample user logs. Made with `cpack` in the build
# directory of the windows preset.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH dorvane_source_root)

# A text file of the source tree as the build's copy with CR LF line ends,
# so that every Windows editor shows its lines.
function(dorvane_windows_text source destination)
  file(READ ${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${destination} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

set(dorvane_package_texts ${CMAKE_BINARY_DIR}/package-texts)
dorvane_windows_text(${dorvane_source_root}/README.md ${dorvane_package_texts}/README.txt)
set(dorvane_licence "")
foreach(name LICENSE LICENSE.txt LICENCE COPYING)
  if(EXISTS ${dorvane_source_root}/${name} AND NOT dorvane_licence)
    set(dorvane_licence ${dorvane_source_root}/${name})
  endif()
endforeach()
if(dorvane_licence)
  dorvane_windows_text(${dorvane_licence} ${dorvane_package_texts}/LICENSE.txt)
endif()

if(TARGET dorvane)
  install(TARGETS dorvane RUNTIME DESTINATION .)
endif()
install(FILES ${dorvane_package_texts}/README.txt DESTINATION .)
if(dorvane_licence)
  install(FILES ${dorvane_package_texts}/LICENSE.txt DESTINATION .)
endif()
install(FILES ${dorvane_source_root}/samples/FIRST.BBS ${dorvane_source_root}/samples/SECOND.BBS
  DESTINATION samples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME dorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "DORVANE developers")
set(CPACK_PACKAGE_FILE_NAME dorvane-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(DORVANE_BUILD_TESTS)
  # The ZIP holds what the README says, under its one folder.
  add_test(NAME windows_package
    COMMAND ${CMAKE_COMMAND}
      -DBUILD_DIR=${CMAKE_BINARY_DIR}
      -DCPACK=${CMAKE_CPACK_COMMAND}
      -DPACKAGE=dorvane-${PROJECT_VERSION}-win64
      -DWITH_LICENCE=$<BOOL:${dorvane_licence}>
      -DOBJDUMP=${CMAKE_OBJDUMP}
      -P ${CMAKE_CURRENT_LIST_DIR}/check_windows_package.cmake)
endif()

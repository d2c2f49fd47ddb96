# POSIX file system and its doubles.
target_sources(dorvane_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/system_name.cc
  ${CMAKE_CURRENT_LIST_DIR}/wildcard_match.cc
  ${CMAKE_CURRENT_LIST_DIR}/posix_file_system.cc)
target_sources(dorvane_platform_fakes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/fault_file_system.cc)

if(DORVANE_BUILD_TESTS)
  dorvane_add_test(platform_files_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/wildcard_match_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/system_name_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/posix_file_system_test.cc
      ${CMAKE_CURRENT_LIST_DIR}/fault_file_system_test.cc
    LIBS dorvane_platform_fakes)
endif()

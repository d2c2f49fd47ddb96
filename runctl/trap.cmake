# The error trap and the end of the run.
add_library(dorvane_runctl STATIC
  ${CMAKE_CURRENT_LIST_DIR}/error_trap.cc
  ${CMAKE_CURRENT_LIST_DIR}/run_ender.cc)
target_link_libraries(dorvane_runctl PUBLIC dorvane_run_types dorvane_console dorvane_userlog dorvane_warnings)

if(DORVANE_BUILD_TESTS)
  dorvane_add_test(runctl_error_trap_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/error_trap_test.cc
    LIBS dorvane_runctl dorvane_platform_fakes)
endif()

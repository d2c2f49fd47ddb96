# Configures the source tree as a machine without GoogleTest would: the
# configure step succeeds, says once that the tests and benchmarks are
# skipped, and leaves the program, its install rules and the package to
# build. Nothing is compiled.
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -P check_configure_without_gtest.cmake
foreach(var SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_configure_without_gtest.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring without GoogleTest failed:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "GoogleTest not found: the tests and benchmarks are skipped" said "${out}")
list(LENGTH said times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "the skip line came ${times} times:\n${out}")
endif()
if(err MATCHES "[Ww]arning")
  message(FATAL_ERROR "configuring without GoogleTest warned:\n${err}")
endif()
if(EXISTS "${WORK_DIR}/CTestTestfile.cmake")
  message(FATAL_ERROR "tests were set up without GoogleTest")
endif()
foreach(file cmake_install.cmake CPackConfig.cmake)
  if(NOT EXISTS "${WORK_DIR}/${file}")
    message(FATAL_ERROR "no ${file}: the program cannot be installed or packaged")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")

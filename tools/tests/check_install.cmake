# Installs the build into a scratch prefix and checks where the files land,
# and that the installed manual page names the samples where they are.
# cmake -DBUILD_DIR=... -DPREFIX=... -DWITH_PROGRAM=0|1 -DMANUAL=dorvane.1[.gz]
#   -P check_install.cmake
foreach(var BUILD_DIR PREFIX WITH_PROGRAM MANUAL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_install.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected share/man/man1/${MANUAL} share/doc/dorvane/samples/FIRST.BBS
  share/doc/dorvane/samples/SECOND.BBS share/doc/dorvane/copyright)
if(WITH_PROGRAM)
  list(APPEND expected bin/dorvane)
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(WITH_PROGRAM)
  execute_process(COMMAND test -x "${PREFIX}/bin/dorvane" RESULT_VARIABLE not_executable)
  if(NOT not_executable EQUAL 0)
    message(FATAL_ERROR "bin/dorvane is not executable")
  endif()
endif()

set(page "${PREFIX}/share/man/man1/${MANUAL}")
if(MANUAL MATCHES "[.]gz$")
  execute_process(COMMAND gzip -dc "${page}" OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed manual page is not gzip data")
  endif()
else()
  file(READ "${page}" text)
endif()
string(FIND "${text}" "${PREFIX}/share/doc/dorvane/samples/FIRST.BBS" at)
if(at EQUAL -1 OR text MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "the installed manual page does not name ${PREFIX}/share/doc/dorvane/samples")
endif()
file(REMOVE_RECURSE "${PREFIX}")

# Regenerates the sample user logs into WORK_DIR and compares them byte for
# byte with the committed ones in SAMPLES_DIR.
# cmake -DGENERATOR=... -DSAMPLES_DIR=... -DWORK_DIR=... -P check_samples.cmake
foreach(var GENERATOR SAMPLES_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_samples.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_sample_logs failed: ${result}")
endif()

set(stale "")
foreach(name FIRST.BBS SECOND.BBS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/${name}" "${SAMPLES_DIR}/${name}"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "${name}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "samples out of date: ${stale}; regenerate with: make_sample_logs ${SAMPLES_DIR}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

# Replays the seed corpus of each fuzz target through it; any failed check
# aborts the target and fails the test.
foreach(pair IN ITEMS "${COMMAND_LINE}|fuzz_command_line" "${USER_LOGS}|fuzz_user_logs")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 program)
  list(GET parts 1 name)
  execute_process(COMMAND ${program} -runs=0 ${CORPUS}/${name}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed on its corpus (${result}):\n${output}")
  endif()
  message(STATUS "${name}: corpus replayed")
endforeach()

# Replays the seed corpus of each fuzz target through it (PROGRAMS: the
# targets' files, separated by commas; each one's corpus is the directory of
# its name under CORPUS); any failed check aborts the target and fails the
# test.
string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  get_filename_component(name "${program}" NAME_WE)
  string(REGEX REPLACE "-under-qemu$" "" name "${name}")  # a cross build's wrapper
  execute_process(COMMAND ${program} -runs=0 ${CORPUS}/${name}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed on its corpus (${result}):\n${output}")
  endif()
  message(STATUS "${name}: corpus replayed")
endforeach()

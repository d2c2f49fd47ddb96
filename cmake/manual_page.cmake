# Writes the manual page from its template with the samples' real place.
# Used at configure time (the page for the configured prefix, in the build
# directory) and at install time (the page for the prefix actually
# installed to, which `cmake --install --prefix` and the package may change).

# dorvane_gzip(INPUT OUTPUT GZIP): OUTPUT is INPUT compressed as Debian wants
# it: the most compression, no name or time stamp inside.
function(dorvane_gzip input output gzip)
  execute_process(COMMAND "${gzip}" -9 -n -c "${input}" OUTPUT_FILE "${output}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${gzip} failed on ${input}: ${result}")
  endif()
endfunction()

# dorvane_write_manual(TEMPLATE OUTPUT SAMPLES_DIR [GZIP program]): with
# GZIP, OUTPUT is the page gzipped.
function(dorvane_write_manual template output samples_dir)
  cmake_parse_arguments(ARG "" "GZIP" "" ${ARGN})
  set(DORVANE_SAMPLES_DIR "${samples_dir}")
  if(NOT ARG_GZIP)
    configure_file("${template}" "${output}" @ONLY)
    return()
  endif()
  configure_file("${template}" "${output}.page" @ONLY)
  dorvane_gzip("${output}.page" "${output}" "${ARG_GZIP}")
  file(REMOVE "${output}.page")
endfunction()

# Duplicate detection: name keys and the name table.
add_library(dorvane_merge_names STATIC
  name_key.cc
  name_key_pool.cc
  name_index.cc
  name_table.cc)
target_link_libraries(dorvane_merge_names PUBLIC dorvane_run_types dorvane_userlog dorvane_warnings)

if(DORVANE_BUILD_TESTS)
  dorvane_add_test(dorvane_merge_names_test
    SOURCES name_key_test.cc name_table_test.cc name_table_index_test.cc
    LIBS dorvane_merge_names)
  # Replaces the global operator new, so it runs in a binary of its own.
  dorvane_add_test(dorvane_merge_names_oom_test
    SOURCES name_table_oom_test.cc
    LIBS dorvane_merge_names)
endif()

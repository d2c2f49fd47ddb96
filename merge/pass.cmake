# The source file pass.
add_library(dorvane_merge_pass STATIC ${CMAKE_CURRENT_LIST_DIR}/source_pass.cc)
target_link_libraries(dorvane_merge_pass PUBLIC dorvane_merge_names dorvane_runctl dorvane_console dorvane_userlog dorvane_warnings)

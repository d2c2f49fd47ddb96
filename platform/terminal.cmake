# Terminal display, keyboard and their doubles.
target_sources(dorvane_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/console_host.cc
  ${CMAKE_CURRENT_LIST_DIR}/cp437.cc
  ${CMAKE_CURRENT_LIST_DIR}/input_reader.cc
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder.cc
  ${CMAKE_CURRENT_LIST_DIR}/memory_display.cc
  ${CMAKE_CURRENT_LIST_DIR}/monotonic_clock.cc
  ${CMAKE_CURRENT_LIST_DIR}/stream_keyboard.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_display.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keyboard.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_output.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_restore.cc)

if(DORVANE_BUILD_TESTS)
  dorvane_add_test(platform_key_decoder_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/key_decoder_test.cc
    LIBS dorvane_platform)
  dorvane_add_test(platform_display_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/cp437_test.cc
            ${CMAKE_CURRENT_LIST_DIR}/terminal_display_test.cc
            ${CMAKE_CURRENT_LIST_DIR}/memory_display_test.cc
    LIBS dorvane_platform)
  dorvane_add_test(platform_terminal_pty_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/terminal_pty_test.cc
            ${CMAKE_CURRENT_LIST_DIR}/stream_keyboard_test.cc
    LIBS dorvane_platform util)
endif()

# Fake display and keyboard for tests of the console and the whole run.
target_sources(dorvane_platform_fakes PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/fake_display.cc
  ${CMAKE_CURRENT_SOURCE_DIR}/fake_keyboard.cc)

/*
 * Checks the translation of key records by building them by hand, so no console is needed. Each
 * table case goes through keyDown to make a record and pressesOf to collect its presses, and the
 * whole vector is compared, which checks the count and the order as well as the codes. A second
 * test turns a press into a release.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorvane::platform {
namespace {

KEY_EVENT_RECORD keyDown(WORD virtualKey, WORD scanCode, unsigned char character, DWORD modifiers = 0,
                         WORD repeat = 1) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = TRUE;
  event.wRepeatCount = repeat;
  event.wVirtualKeyCode = virtualKey;
  event.wVirtualScanCode = scanCode;
  // CHAR may be signed, so 0x82 can be negative in the record; appendKeyPresses casts it back to
  // an unsigned byte and gets 0x82 again.
  event.uChar.AsciiChar = static_cast<CHAR>(character);
  event.dwControlKeyState = modifiers;
  return event;
}

std::vector<KeyPress> pressesOf(const KEY_EVENT_RECORD& event) {
  std::vector<KeyPress> keys;
  appendKeyPresses(event, keys);
  return keys;
}

TEST(ConsoleKeys, EventsBecomeThePcKeyboardsKeyPresses) {
  const struct {
    const char* what;
    KEY_EVENT_RECORD event;
    std::vector<KeyPress> keys;
  } kCases[] = {
      {"y", keyDown('Y', 21, 'y'), {{121, 21}}},
      {"Y with Shift", keyDown('Y', 21, 'Y', SHIFT_PRESSED), {{89, 21}}},
      {"Escape", keyDown(VK_ESCAPE, 1, 27), {{27, 1}}},
      {"Escape that the console gives no character", keyDown(VK_ESCAPE, 1, 0), {{27, 1}}},
      {"Enter without a character", keyDown(VK_RETURN, 28, 0), {{13, 28}}},
      {"Ctrl+C is the ordinary key 3", keyDown('C', 46, 3, LEFT_CTRL_PRESSED), {{3, 46}}},
      {"e acute of code page 437", keyDown(0xDE, 40, 0x82), {{0x82, 40}}},
      {"F1", keyDown(VK_F1, 59, 0), {{0, 59}}},
      {"cursor up on the keypad", keyDown(VK_UP, 72, 0), {{0, 72}}},
      {"cursor up of the separate block", keyDown(VK_UP, 72, 0, ENHANCED_KEY), {{0, 72}}},
      {"Alt+X", keyDown('X', 45, 'x', LEFT_ALT_PRESSED), {{0, 45}}},
      {"AltGr+Q gives its character", keyDown('Q', 16, '@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), {{'@', 16}}},
      {"a held key repeats", keyDown('N', 49, 'n', 0, 3), {{110, 49}, {110, 49}, {110, 49}}},
      {"Shift alone", keyDown(VK_SHIFT, 42, 0, SHIFT_PRESSED), {}},
      {"Ctrl alone", keyDown(VK_CONTROL, 29, 0, LEFT_CTRL_PRESSED), {}},
      {"Alt alone", keyDown(VK_MENU, 56, 0, LEFT_ALT_PRESSED), {}},
      {"Caps Lock", keyDown(VK_CAPITAL, 58, 0), {}},
  };
  // The table shares this one check, so the case's name is printed to tell which one failed.
  for (const auto& c : kCases) EXPECT_EQ(pressesOf(c.event), c.keys) << c.what;
}

TEST(ConsoleKeys, ReleasesGiveNothing) {
  // The record would give one press if the key were down, so only bKeyDown can be what drops it.
  KEY_EVENT_RECORD release = keyDown('Y', 21, 'y');
  release.bKeyDown = FALSE;
  EXPECT_TRUE(pressesOf(release).empty());
}

}  // namespace
}  // namespace dorvane::platform

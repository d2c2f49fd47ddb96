/*
 * Turns one console key record into presses in three steps: releases and lone modifiers are
 * dropped, the character is read or filled in from the virtual key, and the Alt rule then decides
 * whether the character or only the scan code is reported.
 */
#include "platform/windows/console_keys.h"

namespace dorvane::platform {
namespace {

bool isModifierOnly(WORD virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// The characters that some consoles leave out of the event of these keys.
std::uint8_t characterOfControlKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_ESCAPE:
      return 27;
    case VK_RETURN:
      return 13;
    case VK_TAB:
      return 9;
    case VK_BACK:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

void appendKeyPresses(const KEY_EVENT_RECORD& event, std::vector<KeyPress>& keys) {
  if (!event.bKeyDown || isModifierOnly(event.wVirtualKeyCode)) return;
  const auto scanCode = static_cast<std::uint8_t>(event.wVirtualScanCode & 0xFF);
  const DWORD modifiers = event.dwControlKeyState;
  const bool alt = (modifiers & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (modifiers & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  auto character = static_cast<std::uint8_t>(event.uChar.AsciiChar);
  if (character == 0) character = characterOfControlKey(event.wVirtualKeyCode);
  KeyPress key;
  // AltGr arrives as right Alt with left Ctrl, so Ctrl cancels the Alt rule: '@' with both stays
  // '@', while 'x' with Alt alone falls to the next branch and gives 0 and 45.
  if (character != 0 && !(alt && !ctrl)) {
    key = KeyPress{character, scanCode};
  } else if (scanCode != 0) {
    key = KeyPress{0, scanCode};
  } else {
    return;  // a key that the console gives neither a character nor a scan code
  }
  // A repeat count of 0 still gives one press, since the key did go down.
  const int presses = event.wRepeatCount > 1 ? event.wRepeatCount : 1;
  for (int i = 0; i < presses; ++i) keys.push_back(key);
}

}  // namespace dorvane::platform

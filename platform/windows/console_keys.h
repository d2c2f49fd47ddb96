// Console key events as the PC keyboard's key presses: the character code,
// or 0 and the scan code for a key without one.
#pragma once

#include <windows.h>

#include <vector>

#include "platform/keyboard.h"

namespace dorvane::platform {

// Appends the key presses that one key event stands for to `keys`: none for
// a key's release or a lone Shift, Ctrl, Alt or lock key; otherwise its
// repeat count of presses. A key with a character gives that character and
// its scan code; Escape, Enter, Tab and Backspace give their characters
// even where the console leaves them out; an Alt combination (Alt without
// Ctrl, so not AltGr), a function key or a cursor or editing key gives 0
// and the scan code, the cursor block's keys the same as the keypad's.
void appendKeyPresses(const KEY_EVENT_RECORD& event, std::vector<KeyPress>& keys);

}  // namespace dorvane::platform

// The host services one run uses, bundled for the run driver. The real host
// and the tests' fakes both hand the run this.
#pragma once

#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace dorvane::platform {

struct Host {
  FileSystem& files;
  Display& display;
  Keyboard& keyboard;
};

}  // namespace dorvane::platform

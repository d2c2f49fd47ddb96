// Where the screen grid is shown: a real terminal, memory only, or a test's.
#pragma once

#include <csignal>

#include "platform/screen_grid.h"

namespace dorvane::platform {

class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  virtual ~Display() = default;

  // The row count of the screen, fixed for the run.
  [[nodiscard]] virtual int rows() const = 0;
  // Called after every console operation that changed cells or the cursor.
  // May hold the change back for at most one frame (1/50 s) to pace output.
  virtual void update(ScreenGrid& grid) = 0;
  // Shows the grid exactly, now: before the program waits for a key.
  virtual void flush(ScreenGrid& grid) = 0;
  // The run ends: show the grid exactly and hand the host back as it was
  // found (or, with no terminal, put the screen's text out). Idempotent.
  virtual void finish(ScreenGrid& grid) noexcept = 0;

  // False only when update() would do nothing now. Inline and not virtual:
  // the console asks after every operation and calls update() only when
  // this says so. A display that never clears its wish gets every update.
  [[nodiscard]] bool updateWanted() const noexcept { return *wanted_ != 0; }

 protected:
  // Every update wanted, or (false) only while `flag` is set; a null flag
  // with false wants none.
  void wantUpdates(bool every, const volatile std::sig_atomic_t* flag = nullptr) noexcept {
    if (every) {
      wanted_ = &kRaised;
    } else {
      wanted_ = flag != nullptr ? flag : &kLowered;
    }
  }

 private:
  static constexpr std::sig_atomic_t kRaised = 1;
  static constexpr std::sig_atomic_t kLowered = 0;
  // One flag to read, so that the inline test is a single load.
  const volatile std::sig_atomic_t* wanted_ = &kRaised;
};

}  // namespace dorvane::platform

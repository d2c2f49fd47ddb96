// Where the screen grid is shown: a real terminal, memory only, or a test's.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/screen_grid.h"

namespace dorvane::platform {

// Frames never come closer together than this (about 50 a second), except
// when the screen must be exact: before a key is awaited and at the end.
inline constexpr std::int64_t kFrameMilliseconds = 20;

class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  virtual ~Display() = default;

  // The row count of the screen, fixed for the run.
  [[nodiscard]] virtual int rows() const = 0;
  // A quiet point: the grid and its cursor are whole (a record's progress
  // row is complete), so it may be shown now. The display decides whether
  // a frame is due; it may skip this one and show the changes later. Called
  // once per record, so deciding must cost next to nothing.
  virtual void update(ScreenGrid& grid) = 0;
  // Shows the grid exactly, now: before the program waits for a key.
  virtual void flush(ScreenGrid& grid) = 0;
  // The run ends: show the grid exactly and hand the host back as it was
  // found (or, with no terminal, put the screen's text out). Idempotent.
  virtual void finish(ScreenGrid& grid) noexcept = 0;

  // The test in front of update(), which the console makes once per
  // record: false only while update() of the grid it was last handed would
  // do nothing, so that the call, and the placing of the cursor that only
  // update() reads, can be passed over. One load, no virtual call.
  [[nodiscard]] bool updateMayAct() const noexcept { return updateMayAct_.load(std::memory_order_relaxed); }

 protected:
  // The display says whether its update() has anything to do. The flag is
  // lock-free, so that whatever tells the display that a frame is due may
  // set it at any moment; a display that never clears it is asked at every
  // quiet point.
  void setUpdateMayAct(bool mayAct) noexcept { updateMayAct_.store(mayAct, std::memory_order_relaxed); }
  [[nodiscard]] std::atomic<bool>& updateMayActFlag() noexcept { return updateMayAct_; }

 private:
  std::atomic<bool> updateMayAct_{true};
  // Set from signal handlers, which only a lock-free atomic may be.
  static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace dorvane::platform

// Where the screen grid is shown: a real terminal, memory only, or a test's.
#pragma once

#include <csignal>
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
  // update() reads, can be passed over. No virtual call: a display that has
  // nothing to do until further notice costs one test, and one that waits
  // for a word (see watchUpdateWord) one more.
  [[nodiscard]] bool updateMayAct() const noexcept { return updateMayAct_ && *updateWord_ != 0; }

 protected:
  // For a display whose update() has nothing to do for a while (one that
  // only notes where the grid lives, say): false until it has something to
  // do again. A display that never says so is asked at every quiet point.
  void setUpdateMayAct(bool mayAct) noexcept {
    updateMayAct_ = mayAct;
    updateWord_ = &kAlwaysActs;
  }
  // For a display whose update() has nothing to do until `word` is set (by
  // a signal handler, say): asked at every quiet point while it is
  // nonzero. The display keeps it nonzero whenever update() may act.
  void watchUpdateWord(const volatile std::sig_atomic_t& word) noexcept {
    updateMayAct_ = true;
    updateWord_ = &word;
  }

 private:
  static constexpr std::sig_atomic_t kAlwaysActs = 1;
  // Two tests rather than one word, so that a display with nothing to do
  // costs no more than a byte's test.
  bool updateMayAct_ = true;
  const volatile std::sig_atomic_t* updateWord_ = &kAlwaysActs;
};

}  // namespace dorvane::platform

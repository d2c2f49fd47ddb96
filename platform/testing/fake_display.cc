/*
 * Counts update(), flush() and finish() apart, then sends all three through take(), which brings
 * shown_ up to date with the grid. The text readers look at shown_ alone. A later change to the
 * grid stays unseen until one of the three runs again.
 */
#include "platform/testing/fake_display.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/screen_text.h"

namespace dorvane::platform {
namespace {

// Each code as its own byte, NUL as a blank: what tests compare with.
std::string_view rawByte(std::uint8_t code) {
  static const std::array<char, 256> kBytes = [] {
    std::array<char, 256> bytes{};
    for (int c = 0; c < 256; ++c) bytes[static_cast<std::size_t>(c)] = static_cast<char>(c);
    bytes[0] = ' ';
    return bytes;
  }();
  // Points into the static table, so the view outlives the call; one onto the parameter would
  // dangle.
  return {&kBytes[code], 1};
}

}  // namespace

FakeDisplay::FakeDisplay(int rows) : shown_(rows) {}

void FakeDisplay::take(ScreenGrid& grid) noexcept {
  // Stops at the shorter grid: rows 20 to 40 marked on a 25-row display copy 20 to 25.
  const int last = std::min(grid.lastChanged(), std::min(grid.rows(), shown_.rows()));
  for (int row = std::max(grid.firstChanged(), 1); row <= last; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) shown_.at(row, column) = grid.at(row, column);
  }
  grid.clearChanged();
  shown_.cursorRow = grid.cursorRow;
  shown_.cursorColumn = grid.cursorColumn;
}

void FakeDisplay::update(ScreenGrid& grid) {
  ++updates_;
  take(grid);
}

void FakeDisplay::flush(ScreenGrid& grid) {
  ++flushes_;
  take(grid);
}

void FakeDisplay::finish(ScreenGrid& grid) noexcept {
  ++finishes_;
  take(grid);
}

std::string FakeDisplay::rowText(int row) const {
  std::string text(kScreenColumns, ' ');
  for (int column = 1; column <= kScreenColumns; ++column) {
    text[static_cast<std::size_t>(column - 1)] = static_cast<char>(shown_.at(row, column).character);
  }
  return text;
}

std::string FakeDisplay::screenText() const { return platform::screenText(shown_, rawByte); }

}  // namespace dorvane::platform

#include "platform/testing/fake_display.h"

#include <algorithm>

namespace dorvane::platform {

FakeDisplay::FakeDisplay(int rows) : shown_(rows) {}

void FakeDisplay::take(ScreenGrid& grid) noexcept {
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

std::string FakeDisplay::screenText() const {
  std::string text;
  std::size_t usedLength = 0;  // up to the last row that is not blank
  for (int row = 1; row <= shown_.rows(); ++row) {
    std::string line = rowText(row);
    std::replace(line.begin(), line.end(), '\0', ' ');
    const auto end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
    text += line;
    text += '\n';
    if (!line.empty()) usedLength = text.size();
  }
  text.resize(usedLength);
  return text;
}

}  // namespace dorvane::platform

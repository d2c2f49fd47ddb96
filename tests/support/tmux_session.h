// A real terminal for the tests: a detached tmux session of 80 x 25 with no
// status line, its own server socket, keys sent to it and the pane read back.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace dorvane::testing {

class TmuxSession {
 public:
  // Starts `shellCommand` (run by /bin/sh) in a new pane of `columns` x
  // `rows` in `directory`.
  TmuxSession(const std::string& shellCommand, const std::filesystem::path& directory, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  [[nodiscard]] static bool available();

  // The pane's text, one line per row, trailing blanks cut.
  [[nodiscard]] std::string text();
  // The pane's text with colour sequences (capture-pane -e).
  [[nodiscard]] std::string colouredText();
  // The same with the blanks at the end of each row kept where they were
  // written or painted in a colour (capture-pane -N); a row cleared in the
  // terminal's own colours has none.
  [[nodiscard]] std::string paintedText();
  // Sends keys the way send-keys names them ("y", "Escape", "C-\\").
  void sendKeys(const std::string& keys);
  // A tmux format of the pane, e.g. "#{cursor_x},#{cursor_y}".
  [[nodiscard]] std::string paneFormat(const std::string& format);
  // Changes the window's size, as a user resizing the terminal does.
  void resize(int columns, int rows);
  // From now on, every byte the programs in the pane write to it is
  // appended to `file`.
  void recordOutput(const std::filesystem::path& file);
  // Waits until the bytes recorded so far hold `needle`: the recording runs
  // behind the pane, through a process of its own. False on timeout.
  [[nodiscard]] bool waitForRecorded(const std::string& needle,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Waits until the pane's text holds `needle`; false on timeout.
  [[nodiscard]] bool waitForText(const std::string& needle,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(60));

 private:
  std::string tmux(const std::string& arguments);
  std::string socket_;
  std::filesystem::path config_;
  std::filesystem::path recording_;
};

// Quotes a text for /bin/sh.
[[nodiscard]] std::string shellQuote(const std::string& text);

// The rows of a pane's text, the empty rows below the last one dropped.
[[nodiscard]] std::vector<std::string> lines(const std::string& text);

}  // namespace dorvane::testing

/*
 * Drives a tmux server through its command line: each operation builds a shell command, runs it
 * with popen and takes what it prints. The constructor starts the server with its first session,
 * the destructor kills it, and the calls between reach it by the socket name they share. Screen
 * changes arrive with a delay, so the wait methods poll until a text shows up or the time is over.
 */
#include "tests/support/tmux_session.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace dorvane::testing {

namespace {

// The command's exit status is not reported; only a failing popen throws.
std::string capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen: " + command);
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  pclose(pipe);
  return output;
}

std::atomic<int> sessionCounter{0};

}  // namespace

// A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. An empty text gives '', still one
// word.
std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'')
      quoted += "'\\''";
    else
      quoted += ch;
  }
  return quoted + "'";
}

bool TmuxSession::available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& shellCommand, const std::filesystem::path& directory, int columns,
                         int rows) {
  // The process id separates test processes running at once, the counter the sessions within one
  // process.
  socket_ = "dorvane-test-" + std::to_string(getpid()) + "-" + std::to_string(sessionCounter++);
  config_ = directory / ".tmux-test.conf";
  // The config must be written before new-session, which starts the server that reads it. An
  // escape-time of 0 passes Escape on without waiting to see whether a longer sequence follows.
  std::ofstream(config_) << "set -g status off\nset -g escape-time 0\nset -g default-terminal tmux-256color\n";
  tmux("-f " + shellQuote(config_.string()) + " new-session -d -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " -c " + shellQuote(directory.string()) + " " + shellQuote(shellCommand));
}

TmuxSession::~TmuxSession() { tmux("kill-server"); }

std::string TmuxSession::tmux(const std::string& arguments) {
  // Error output is dropped, so a tmux command that fails looks like one that printed nothing.
  return capture("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

std::string TmuxSession::text() { return tmux("capture-pane -p"); }
std::string TmuxSession::colouredText() { return tmux("capture-pane -p -e"); }
std::string TmuxSession::paintedText() { return tmux("capture-pane -p -e -N"); }
// The keys reach the shell unquoted: "y Escape" sends two keys, and a key with a special meaning
// to the shell must come already quoted.
void TmuxSession::sendKeys(const std::string& keys) { tmux("send-keys " + keys); }
std::string TmuxSession::paneFormat(const std::string& format) {
  std::string value = tmux("display-message -p " + shellQuote(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

void TmuxSession::resize(int columns, int rows) {
  tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void TmuxSession::recordOutput(const std::filesystem::path& file) {
  recording_ = file;
  // Quoted twice because two shells read it: the outer quoting is for popen's shell, the inner one
  // for the shell in which tmux runs cat.
  tmux("pipe-pane -o " + shellQuote("cat >> " + shellQuote(file.string())));
}

bool TmuxSession::waitForText(const std::string& needle, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (text().find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Needs recordOutput() first, which sets the path. The whole file is read anew each time, so a
// needle that arrives in two pieces is still found.
bool TmuxSession::waitForRecorded(const std::string& needle, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream file(recording_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.find(needle) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Empty rows between others stay: "a\n\nb\n\n" gives "a", "", "b".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    rows.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace dorvane::testing

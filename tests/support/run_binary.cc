/*
 * Starts a program as a child process with its standard streams redirected, then gathers its
 * output and the way it ended. The RunningBinary constructor lays out the pipes, forks and execs;
 * finish() drains the pipes until both reach their end or the deadline passes, and only then reaps
 * the child. The deadline is set at construction, so time a test spends between the start and
 * finish() counts against it. runBinary() joins both steps for tests that need not act on the
 * process while it runs.
 */
#include "tests/support/run_binary.h"

#include "platform/testing/file_bytes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

namespace dorvane::testing {

std::string binaryPath() { return DORVANE_BINARY; }
std::string binaryEmulator() { return DORVANE_BINARY_EMULATOR; }
std::string binaryProcessName() { return binaryEmulator().empty() ? "dorvane" : binaryEmulator(); }

void sleepMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

namespace {

void makePipe(int fds[2]) {
  // Close-on-exec keeps the pipes' own descriptors out of the program; the copies that dup2 makes
  // on 0, 1 and 2 do not carry the flag and stay open.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
}

}  // namespace

std::string processState(pid_t pid) {
  const std::string stat = platform::readFileIfPresent("/proc/" + std::to_string(pid) + "/stat").value_or("");
  // The process name stands in parentheses and may itself hold spaces or ")", so the search is for
  // the last one. In "42 (x) S 1" it is at 5, and the state letter is at 7.
  const auto end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? "" : stat.substr(end + 2, 1);
}

void fillUntilFull(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  // A full pipe then makes write fail instead of blocking, which ends the loop. The flag belongs
  // to the open file, which a forked child shares, so the old flags must come back or the
  // program's own writes would fail rather than wait.
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string filler(4096, 'x');
  while (write(fd, filler.data(), filler.size()) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

RunningBinary::RunningBinary(const BinaryRun& run)
    : deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds)) {
  int out[2], err[2];
  makePipe(out);
  makePipe(err);
  const std::string binary = binaryPath();
  std::vector<std::string> argv = run.wrapper;
  argv.push_back(binary);
  argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> cargv;
  // These pointers lead into the strings of argv, which must not change from here until the exec.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  if (run.closedStandardError) {
    close(err[0]);
    err[0] = -1;
  }
  if (run.stalledStandardError) {
    fillUntilFull(err[1]);
    // The reading end is kept open, though unread: closing it would turn the stall into a broken
    // pipe. err_ becomes -1, so finish() does not drain it.
    stalledErr_ = std::exchange(err[0], -1);
  }

  int keyPipe[2] = {-1, -1};
  if (run.keys && run.keysThroughPipe) {
    makePipe(keyPipe);
    // A few keys fit in the pipe's buffer at once.
    if (write(keyPipe[1], run.keys->data(), run.keys->size()) != static_cast<ssize_t>(run.keys->size())) {
      throw std::runtime_error("keys");
    }
    // With the writing end closed before the fork, the program meets end of input right after the
    // last key.
    close(keyPipe[1]);
  }

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    setsid();  // no controlling terminal
    if (keyPipe[0] >= 0) {
      dup2(keyPipe[0], 0);
    } else if (run.keys) {
      // The keys stand in a file, all there from the start, so that which
      // record sees which key does not depend on timing.
      const int keys = memfd_create("keys", 0);
      // The descriptor's offset stands after the keys once they are written, and dup2 shares that
      // offset, so without the rewind the program would read end of file at once.
      if (keys < 0 || write(keys, run.keys->data(), run.keys->size()) != static_cast<ssize_t>(run.keys->size()) ||
          lseek(keys, 0, SEEK_SET) != 0)
        _exit(125);
      dup2(keys, 0);
    } else {
      const int devnull = open("/dev/null", O_RDONLY);
      dup2(devnull, 0);
    }
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The test runner may ignore SIGPIPE; the program must meet the default.
    ::signal(SIGPIPE, SIG_DFL);
    if (run.fileSizeLimit) {
      rlimit limit{static_cast<rlim_t>(*run.fileSizeLimit), static_cast<rlim_t>(*run.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!run.workingDirectory.empty() && chdir(run.workingDirectory.c_str()) != 0) _exit(126);
    // Looks the first word up in PATH, so a wrapper can be given by its bare name. Exit codes 125,
    // 126 and 127 tell a failure with the keys, the directory or the exec.
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  if (keyPipe[0] >= 0) close(keyPipe[0]);
  // The parent must give up its writing ends, or finish() would never see the end of either
  // stream.
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

// Killing first keeps finish() from waiting out the deadline for a program that is still running.
RunningBinary::~RunningBinary() {
  if (!finished_) {
    kill(pid_, SIGKILL);
    (void)finish();
  }
}

void RunningBinary::signal(int sig) const { kill(pid_, sig); }

// Call it once: it closes the descriptors and reaps the process. Both streams are read together,
// since a program blocked on one full pipe would never end the other.
BinaryResult RunningBinary::finish() {
  finished_ = true;
  BinaryResult result;
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  int open = (out_ >= 0 ? 1 : 0) + (err_ >= 0 ? 1 : 0);
  char buffer[65536];
  while (open > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid_, SIGKILL);
      break;
    }
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips a negative descriptor, so the other stream goes on alone.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Closed only after the process is reaped, so that the stall lasts for the whole run.
  if (stalledErr_ >= 0) close(stalledErr_);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

BinaryResult runBinary(const BinaryRun& run) { return RunningBinary(run).finish(); }

BinaryRun runIn(const std::filesystem::path& directory, std::vector<std::string> arguments,
                std::optional<std::string> keys) {
  BinaryRun run;
  run.arguments = std::move(arguments);
  run.workingDirectory = directory;
  run.keys = std::move(keys);
  return run;
}

std::vector<std::string> underStrace(const std::string& inject) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Joined at the end of the caller's options: "a=1" becomes "a=1:detect_leaks=0".
  const std::string options = std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
  return {"strace", "-f", "-qq", "-o", "/dev/null", "-E", "ASAN_OPTIONS=" + options, "-e", inject};
}

bool straceWorks() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

}  // namespace dorvane::testing

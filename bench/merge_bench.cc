// The whole merge against the floor of its record transfers. Writes two user
// logs of N records each, then times in alternation, each as its own
// process, each round starting one variant later than the round before:
//   (a) a bare loop that makes only the same 512-byte reads and writes,
//   (b) dorvane with no terminal,
//   (c) dorvane drawing on an 80 x 25 pseudo-terminal whose other end is
//       read and parsed here,
//   (d) dorvane with the name table's slot scan instead of its index, on a
//       smaller N.
// Prints, for the median run of each variant, records per second, the ratio
// to the median of (a), the peak memory and the bytes per second the terminal
// received; the ratio of the best runs beside it; and the median user
// processor time per record.
// --bare-transfer runs the bare loop without its copy, for counting.
// With --compare it times only the bare loop and the given programs with no
// terminal, which tells two builds of the program apart; --write-logs N DIR
// only writes the two logs, for measuring elsewhere (under callgrind, say),
// and with --new-names writes a second file whose names are all new.
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRecord = 512;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

[[noreturn]] void die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(2);
}

// Record i is named "USER <nameBase + i * 7919 mod cycle>". With a cycle of
// 7000 names repeat within a file and overlap between the two, so that the
// second pass finds duplicates, and both passes remember new names until the
// table of 10000 fills and is emptied. With a cycle above records x 7919
// every record of the file has a name of its own.
void writeLog(const fs::path& path, long records, long nameBase, long cycle) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) die("open " + path.string());
  std::vector<char> chunk;
  chunk.reserve(kRecord * 4096);
  for (long i = 0; i < records; ++i) {
    std::array<char, kRecord> record{};
    for (std::size_t b = 0; b < kRecord; ++b) record[b] = static_cast<char>((i + static_cast<long>(b)) & 0x7F);
    const long name = nameBase + (i * 7919) % cycle;
    const int n = std::snprintf(record.data(), 40, "USER %ld", name);
    record[static_cast<std::size_t>(n)] = '\0';
    record[72] = 0;
    chunk.insert(chunk.end(), record.begin(), record.end());
    if (chunk.size() == chunk.capacity() || i + 1 == records) {
      if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) die("write");
      chunk.clear();
    }
  }
  close(fd);
}

// The floor: open both inputs, create the output, and for every record one
// pread of 512 bytes and one pwrite of 512 bytes.
// The floor loop; `copyEach` puts a memcpy of each record between its read
// and its write (--bare-copy, what the bench times), without it the loop
// writes the buffer it read into (--bare-transfer), as the merge does.
int bareLoop(const char* first, const char* second, bool copyEach) {
  const int out = open("USERLOG.BBS", O_RDWR | O_CREAT | O_EXCL, 0644);
  if (out < 0) die("create output");
  std::array<char, kRecord> in{};
  std::array<char, kRecord> copy{};
  off_t written = 0;
  for (const char* name : {first, second}) {
    const int fd = open(name, O_RDWR);
    if (fd < 0) die("open input");
    struct stat st {};
    fstat(fd, &st);
    const off_t records = st.st_size / static_cast<off_t>(kRecord);
    for (off_t k = 0; k < records; ++k) {
      if (pread(fd, in.data(), kRecord, k * static_cast<off_t>(kRecord)) != static_cast<ssize_t>(kRecord)) die("pread");
      const char* sent = in.data();
      if (copyEach) {
        std::memcpy(copy.data(), in.data(), kRecord);
        sent = copy.data();
      }
      if (pwrite(out, sent, kRecord, written) != static_cast<ssize_t>(kRecord)) die("pwrite");
      written += static_cast<off_t>(kRecord);
    }
    close(fd);
  }
  close(out);
  return 0;
}

struct Outcome {
  double seconds = 0;
  double userSeconds = 0;  // processor time in the program's own code
  long peakKilobytes = 0;
  long terminalBytes = 0;
  long escapeSequences = 0;
  int status = 0;
};

// Every run starts from the same state of the file system: the last run's
// output gone and its dirty pages written back. Otherwise the write-back of
// one run's gigabyte would fall into the next run's time, and always into the
// same variant's, since the variants run in a fixed order.
void settle(const fs::path& dir) {
  fs::remove(dir / "USERLOG.BBS");
  sync();
}

Outcome finish(pid_t pid, Clock::time_point started) {
  Outcome o;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) die("wait4");
  o.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  o.peakKilobytes = usage.ru_maxrss;
  o.userSeconds = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return o;
}

// In a forked child: becomes argv, run in `dir`.
[[noreturn]] void execIn(const fs::path& dir, const std::vector<std::string>& argv) {
  if (chdir(dir.c_str()) != 0) _exit(126);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Runs argv in `dir` with no controlling terminal, standard streams on
// /dev/null.
Outcome runDetached(const fs::path& dir, const std::vector<std::string>& argv) {
  settle(dir);
  const auto started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execIn(dir, argv);
  }
  return finish(pid, started);
}

// Runs dorvane on a new 80 x 25 pseudo-terminal; reads everything it draws
// and parses it as far as telling text from escape sequences.
Outcome runOnPty(const fs::path& dir, const std::vector<std::string>& argv) {
  settle(dir);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto started = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) die("forkpty");
  if (pid == 0) {
    execIn(dir, argv);
  }
  long bytes = 0;
  long sequences = 0;
  bool inEscape = false;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t n = read(master, buffer.data(), buffer.size());
    if (n <= 0) break;  // EIO once the child has gone
    bytes += n;
    for (ssize_t i = 0; i < n; ++i) {
      const auto ch = static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
      if (ch == 0x1B) {
        inEscape = true;
        ++sequences;
      } else if (inEscape && ch >= 0x40 && ch <= 0x7E && ch != '[') {
        inEscape = false;
      }
    }
  }
  Outcome o = finish(pid, started);
  close(master);
  o.terminalBytes = bytes;
  o.escapeSequences = sequences;
  return o;
}

struct Variant {
  const char* label;
  long recordsPerFile;
  std::vector<Outcome> runs;
  [[nodiscard]] std::vector<Outcome> sorted() const {
    std::vector<Outcome> byTime = runs;
    std::sort(byTime.begin(), byTime.end(), [](const Outcome& a, const Outcome& b) { return a.seconds < b.seconds; });
    return byTime;
  }
  // The middle run (the faster of the two middle ones for an even count).
  [[nodiscard]] Outcome median() const { return sorted()[(runs.size() - 1) / 2]; }
  [[nodiscard]] Outcome best() const { return sorted().front(); }
  [[nodiscard]] double rate(const Outcome& o) const { return static_cast<double>(2 * recordsPerFile) / o.seconds; }
  // The median of the user processor time per record, in nanoseconds: the
  // work of the program's own code, which the system calls' share hides in
  // the elapsed time.
  [[nodiscard]] double userNanosPerRecord() const {
    std::vector<double> user;
    for (const Outcome& o : runs) user.push_back(o.userSeconds);
    std::sort(user.begin(), user.end());
    return user[(user.size() - 1) / 2] * 1e9 / static_cast<double>(2 * recordsPerFile);
  }
};

// One table row: the median run's rate and its ratio to the floor's median,
// then the same ratio for the best runs.
void printRow(const Variant& v, const Variant& floor) {
  const Outcome o = v.median();
  const double ratio = v.rate(o) / floor.rate(floor.median());
  const double bestRatio = v.rate(v.best()) / floor.rate(floor.best());
  const std::string terminal = o.terminalBytes > 0
                                   ? std::to_string(static_cast<long>(static_cast<double>(o.terminalBytes) / o.seconds))
                                   : std::string("-");
  std::printf("%-34s %12.0f %8.3f %8.3f %10.0f %10.1f %14s %6d\n", v.label, v.rate(o), ratio, bestRatio,
              v.userNanosPerRecord(), static_cast<double>(o.peakKilobytes) / 1024.0, terminal.c_str(), o.status);
}

void printHeading() {
  std::printf("%-34s %12s %8s %8s %10s %10s %14s %6s\n", "run", "records/s", "ratio", "best", "user ns/r", "peak MB",
              "terminal B/s", "exit");
}

// The two shapes of logs. The bench's own: the second file's names are
// those of the first or repeat within it, so that once the first 3500 are
// in, every name of the second file is a duplicate. With `newNames` every
// name of the second file is new: it occurs once, and never in the first.
void writeInputs(const fs::path& dir, long n, bool newNames = false) {
  constexpr long kCycle = 7000;
  fs::create_directories(dir);
  writeLog(dir / "FIRST.BBS", n, 0, kCycle);
  if (newNames) {
    writeLog(dir / "SECOND.BBS", n, kCycle, std::numeric_limits<long>::max());
  } else {
    writeLog(dir / "SECOND.BBS", n, kCycle / 2, kCycle);
  }
}

// --compare N ROUNDS WORKDIR PROGRAM...: the bare loop and each program with
// no terminal, in alternation on the same files, to tell two builds apart.
int compare(int argc, char** argv) {
  const long n = std::atol(argv[2]);
  const int rounds = std::atoi(argv[3]);
  const fs::path work = argv[4];
  const std::string selfPath = fs::read_symlink("/proc/self/exe");
  writeInputs(work, n);
  Variant bare{"bare read/write loop", n, {}};
  std::vector<std::string> programs;
  std::vector<Variant> variants;
  for (int i = 5; i < argc; ++i) {
    programs.push_back(fs::absolute(argv[i]));
    variants.push_back(Variant{argv[i], n, {}});
  }
  for (int r = 0; r < rounds; ++r) {
    bare.runs.push_back(runDetached(work, {selfPath, "--bare-copy", "FIRST.BBS", "SECOND.BBS"}));
    for (std::size_t i = 0; i < programs.size(); ++i) {
      variants[i].runs.push_back(runDetached(work, {programs[i], "FIRST.BBS", "SECOND.BBS"}));
    }
  }
  std::printf("N = %ld records per file, median of %d rounds in alternation\n\n", n, rounds);
  printHeading();
  printRow(bare, bare);
  for (const Variant& v : variants) printRow(v, bare);
  fs::remove_all(work);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--bare-copy") == 0) return bareLoop(argv[2], argv[3], true);
  if (argc == 4 && std::strcmp(argv[1], "--bare-transfer") == 0) return bareLoop(argv[2], argv[3], false);
  if (argc >= 6 && std::strcmp(argv[1], "--compare") == 0) return compare(argc, argv);
  if ((argc == 4 || (argc == 5 && std::strcmp(argv[4], "--new-names") == 0)) &&
      std::strcmp(argv[1], "--write-logs") == 0) {
    writeInputs(argv[3], std::atol(argv[2]), argc == 5);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s DORVANE DORVANE_SLOT_SCAN [N] [ROUNDS] [WORKDIR]\n"
                 "       %s --bare-copy|--bare-transfer FIRST SECOND\n"
                 "       %s --compare N ROUNDS WORKDIR PROGRAM...\n"
                 "       %s --write-logs N DIR [--new-names]\n",
                 argv[0], argv[0], argv[0], argv[0]);
    return 2;
  }
  const std::string dorvane = fs::absolute(argv[1]);
  const std::string dorvaneScan = fs::absolute(argv[2]);
  const long n = argc > 3 ? std::atol(argv[3]) : 1'000'000;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  const fs::path work = argc > 5 ? fs::path(argv[5]) : fs::temp_directory_path() / "dorvane-bench";
  const long smallN = std::max(1000L, n / 50);
  const std::string selfPath = fs::read_symlink("/proc/self/exe");

  const fs::path big = work / "big";
  const fs::path small = work / "small";
  writeInputs(big, n);
  writeInputs(small, smallN);

  Variant bare{"(a) bare read/write loop", n, {}};
  Variant plain{"(b) dorvane, no terminal", n, {}};
  Variant pty{"(c) dorvane on an 80x25 pty", n, {}};
  Variant bareSmall{"(a') bare loop, small N", smallN, {}};
  Variant scan{"(d) dorvane, slot scan, small N", smallN, {}};
  Variant indexSmall{"(b') dorvane, index, small N", smallN, {}};
  const std::vector<std::string> inputs = {"FIRST.BBS", "SECOND.BBS"};
  // Each round starts one variant later than the round before, so that no
  // variant always runs right after the same other one.
  const std::vector<std::function<void()>> bigRuns = {
      [&] {
        bare.runs.push_back(runDetached(big, {selfPath, "--bare-copy", inputs[0], inputs[1]}));
      },
      [&] {
        plain.runs.push_back(runDetached(big, {dorvane, inputs[0], inputs[1]}));
      },
      [&] {
        pty.runs.push_back(runOnPty(big, {dorvane, inputs[0], inputs[1]}));
      },
  };
  const std::vector<std::function<void()>> smallRuns = {
      [&] {
        bareSmall.runs.push_back(runDetached(small, {selfPath, "--bare-copy", inputs[0], inputs[1]}));
      },
      [&] {
        indexSmall.runs.push_back(runDetached(small, {dorvane, inputs[0], inputs[1]}));
      },
      [&] {
        scan.runs.push_back(runDetached(small, {dorvaneScan, inputs[0], inputs[1]}));
      },
  };
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < bigRuns.size(); ++i) bigRuns[(i + static_cast<std::size_t>(r)) % bigRuns.size()]();
    for (std::size_t i = 0; i < smallRuns.size(); ++i) {
      smallRuns[(i + static_cast<std::size_t>(r)) % smallRuns.size()]();
    }
  }

  std::printf("N = %ld records per file (%ld in all), small N = %ld, median of %d rounds in alternation\n\n", n, 2 * n,
              smallN, rounds);
  printHeading();
  printRow(bare, bare);
  printRow(plain, bare);
  printRow(pty, bare);
  printRow(bareSmall, bareSmall);
  printRow(indexSmall, bareSmall);
  printRow(scan, bareSmall);
  const Outcome p = pty.median();
  std::printf("\nterminal: %ld bytes, %ld escape sequences in %.2f s\n", p.terminalBytes, p.escapeSequences, p.seconds);
  fs::remove_all(work);
  return 0;
}

// make_sample_logs DIRECTORY: writes the sample user logs FIRST.BBS and
// SECOND.BBS into DIRECTORY. The repository's samples/ holds its output.
#include <cstdio>
#include <exception>

#include "tools/sample_logs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_sample_logs DIRECTORY\n", stderr);
    return 2;
  }
  try {
    dorvane::tools::writeSampleLogs(argv[1]);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_sample_logs: %s\n", failure.what());
    return 1;
  }
  return 0;
}

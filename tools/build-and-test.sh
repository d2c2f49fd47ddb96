#!/usr/bin/env bash
# Builds everything and runs every test, as CI does, each build from its
# preset in CMakePresets.json:
#   1. release: the shipping configuration (Release, optimised across files)
#      in build-release/, the whole suite, then the Debian package checked by lintian;
#   2. sanitize: the same suite built with the address and undefined-behaviour
#      sanitizers in build-sanitize/;
#   3. clang: the same suite built with clang, warnings as with GCC, in
#      build-clang/;
#   4. windows: the Windows cross build and its suite under wine in
#      build-windows/, and the ZIP (tools/windows-test.sh);
#   5. arm64, armhf, s390x: the Linux cross builds and their suites under
#      qemu in build-arm64/, build-armhf/, build-s390x/, and the two ARM
#      packages checked by lintian (tools/cross-test.sh);
#   6. clang-tidy: the checks of .clang-tidy on the program's own sources
#      (not the tests), from the debug preset's compile_commands.json in
#      build-debug/ (configured only, not built).
# Installs whatever of the test packages is missing first. JOBS sets the
# parallel jobs (default: all cores); BUILD_DIR puts the release build
# elsewhere.
#
# Each step's whole output goes to build-logs/STEP.log; what is shown fits an
# 80-column terminal: the steps, ctest's closing lines ("100% tests passed,
# 0 tests failed out of N" and the time), and on a failure the log's last
# lines, the failed cases' reports, folded, the free disk and the log's name.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${JOBS:-$(nproc)}" CTEST_PARALLEL_LEVEL="${JOBS:-$(nproc)}"

bash tools/install-deps.sh --test

logs=build-logs
mkdir -p "$logs"
step() { echo "== build-and-test: $*"; }
# quietly NAME COMMAND...: runs the command with its output in the log NAME.
quietly() {
  local log="$logs/$1.log"
  shift
  if "$@" >"$log" 2>&1; then
    grep -E '^[0-9]+% tests passed|^Total Test time|found no errors' "$log" | cut -c1-80 || true
  else
    local status=$?
    tail -n 40 "$log" | fold -w 80
    # What the failed cases said, which ctest's closing lines leave out, and
    # the room left on the disk that the tests write to.
    grep -E -A5 ': Failure$' "$log" | head -n 24 | cut -c1-240 | fold -w 80 || true
    df -h "${TMPDIR:-/tmp}" . 2>/dev/null | cut -c1-80 || true
    echo "build-and-test: failed ($status); the whole output is in $log"
    exit "$status"
  fi
}

release="${BUILD_DIR:-build-release}"
release_suite() {
  if [ -n "${BUILD_DIR:-}" ]; then
    cmake --preset release -B "$release" && cmake --build "$release" &&
      ctest --test-dir "$release" --output-on-failure
  else
    cmake --workflow --preset release
  fi
}
step "Release build and the whole suite ($release/)"
quietly release release_suite

step "the Debian package and lintian ($release/)"
quietly package bash tools/check-package.sh "$release"

step "sanitizers and the whole suite (build-sanitize/)"
quietly sanitize cmake --workflow --preset sanitize

step "clang and the whole suite (build-clang/)"
quietly clang cmake --workflow --preset clang

step "Windows build, its suite under wine, the ZIP (build-windows/)"
quietly windows bash tools/windows-test.sh

step "arm64, armhf and s390x under qemu, the ARM packages"
quietly cross bash tools/cross-test.sh

# clang-tidy on the program's sources, tests left out; any finding fails.
clang_tidy() {
  cmake --preset debug >/dev/null &&
    local tidy && tidy="$(command -v run-clang-tidy-14 || command -v run-clang-tidy)" &&
    "$tidy" -p build-debug -j "$CMAKE_BUILD_PARALLEL_LEVEL" -quiet \
      "^$(pwd)/(app|userlog|merge|console|runtypes|runctl|platform|tools|fuzz)/(?!.*(_test\.cc|/testing/|/tests/))"
}
step "clang-tidy on the program's sources (build-debug/)"
quietly clang-tidy clang_tidy
step "all passed"

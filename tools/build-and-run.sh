#!/usr/bin/env bash
# Builds the program and runs the real merge: on the shipped sample logs in a
# scratch directory when no files are given, otherwise on the given files in
# the current directory. Installs the compiler and CMake first when they are
# missing; builds the shipping configuration (the release preset) in
# build-release/, the directory that tools/build-and-test.sh uses too
# (BUILD_DIR chooses another). JOBS sets the parallel jobs (default: all
# cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh" --build
build="${BUILD_DIR:-$root/build-release}"
# The release preset, with the tests only where GoogleTest is installed (the
# build list installs no test tools). Only the line that says the tests are
# skipped, if it comes, is of interest.
(cd "$root" && cmake --preset release -B "$build" -DDORVANE_BUILD_TESTS=AUTO -DDORVANE_BUILD_BENCH=AUTO) |
  { grep -F "are skipped" || true; }
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target dorvane >/dev/null
exec "$root/tools/try-sample.sh" "$build/app/dorvane" "$@"

#!/usr/bin/env bash
# Builds everything and runs every test, as CI does:
#   1. the shipping configuration (Release, optimised across files) in build/,
#      the whole suite, then the Debian package checked by lintian;
#   2. the same suite built with the address and undefined-behaviour
#      sanitizers in build-sanitize/;
#   3. the Windows cross build and its suite under wine in build-windows/,
#      and the ZIP (tools/windows-test.sh).
# Installs whatever of the test packages is missing first. JOBS sets the
# parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"

bash tools/install-deps.sh --test

step() { echo "== build-and-test: $*"; }

suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DDORVANE_BUILD_TESTS=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

step "Release build and the whole suite (build/)"
suite "${BUILD_DIR:-build}" -DCMAKE_BUILD_TYPE=Release -DDORVANE_BUILD_BENCH=ON -DDORVANE_SANITIZE=OFF

step "the Debian package and lintian (build/)"
bash tools/check-package.sh "${BUILD_DIR:-build}"

step "address and undefined-behaviour sanitizers and the whole suite (build-sanitize/)"
suite build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANE_BUILD_BENCH=OFF -DDORVANE_SANITIZE=ON

step "the Windows cross build, its suite under wine and the ZIP (build-windows/)"
JOBS=$jobs bash tools/windows-test.sh
step "all passed"

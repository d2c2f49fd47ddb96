#!/usr/bin/env bash
# Builds everything and runs every test, as CI does, each build from its
# preset in CMakePresets.json:
#   1. release: the shipping configuration (Release, optimised across files)
#      in build/, the whole suite, then the Debian package checked by lintian;
#   2. sanitize: the same suite built with the address and undefined-behaviour
#      sanitizers in build-sanitize/;
#   3. clang: the same suite built with clang, warnings as with GCC, in
#      build-clang/;
#   4. windows: the Windows cross build and its suite under wine in
#      build-windows/, and the ZIP (tools/windows-test.sh);
#   5. arm64, armhf, s390x: the Linux cross builds and their suites under
#      qemu in build-arm64/, build-armhf/, build-s390x/, and the two ARM
#      packages checked by lintian (tools/cross-test.sh).
# Installs whatever of the test packages is missing first. JOBS sets the
# parallel jobs (default: all cores); BUILD_DIR puts the release build
# elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${JOBS:-$(nproc)}" CTEST_PARALLEL_LEVEL="${JOBS:-$(nproc)}"

bash tools/install-deps.sh --test

step() { echo "== build-and-test: $*"; }

release="${BUILD_DIR:-build}"
step "Release build and the whole suite ($release/)"
if [ -n "${BUILD_DIR:-}" ]; then
  cmake --preset release -B "$release"
  cmake --build "$release"
  ctest --test-dir "$release" --output-on-failure
else
  cmake --workflow --preset release
fi

step "the Debian package and lintian ($release/)"
bash tools/check-package.sh "$release"

step "address and undefined-behaviour sanitizers and the whole suite (build-sanitize/)"
cmake --workflow --preset sanitize

step "clang and the whole suite (build-clang/)"
cmake --workflow --preset clang

step "the Windows cross build, its suite under wine and the ZIP (build-windows/)"
bash tools/windows-test.sh
step "the arm64, armhf and s390x cross builds, their suites under qemu and the ARM packages"
bash tools/cross-test.sh
step "all passed"

#!/usr/bin/env bash
# The Windows suite, as CI runs it: cross-builds dorvane.exe and its tests
# with the windows preset (mingw-w64, in build-windows/), runs them under
# wine, and makes the ZIP (build-windows/dorvane-<version>-win64.zip).
# The wine prefix is made in build-windows/wine-prefix on first use.
# JOBS sets the parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${JOBS:-$(nproc)}" CTEST_PARALLEL_LEVEL="${JOBS:-$(nproc)}"

cmake --workflow --preset windows
(cd build-windows && cpack -G ZIP)

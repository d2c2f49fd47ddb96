#!/usr/bin/env bash
# Builds the release binaries (the bench preset, in build-bench/ unless
# BUILD_DIR says otherwise) and times the whole merge against a bare copy
# loop: bench/run-merge-bench.sh [N] [ROUNDS]
# JOBS sets the parallel jobs of the build (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-bench}"
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target dorvane dorvane_slot_scan dorvane_merge_bench >/dev/null
"$build/bench/dorvane_merge_bench" "$build/app/dorvane" "$build/bench/dorvane_slot_scan" "${1:-1000000}" "${2:-3}"

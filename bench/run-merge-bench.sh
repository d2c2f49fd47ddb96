#!/usr/bin/env bash
# Builds the release binaries and times the whole merge against a bare copy
# loop: bench/run-merge-bench.sh [N] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-release}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDORVANE_BUILD_TESTS=OFF -DDORVANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j 8 --target dorvane dorvane_slot_scan dorvane_merge_bench >/dev/null
"$build/bench/dorvane_merge_bench" "$build/app/dorvane" "$build/bench/dorvane_slot_scan" "${1:-1000000}" "${2:-3}"

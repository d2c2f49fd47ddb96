#!/usr/bin/env bash
# Builds the program and runs the real merge: on the shipped sample logs in a
# scratch directory when no files are given, otherwise on the given files in
# the current directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh" --build
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target dorvane >/dev/null
exec "$root/tools/try-sample.sh" "$build/app/dorvane" "$@"

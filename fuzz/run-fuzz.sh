#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer with the address and
# undefined-behaviour sanitizers: the fuzz preset, in build-fuzz/ unless
# BUILD_DIR says otherwise) and runs each for a fixed time on a copy of its
# seed corpus, so that the repository is left as it was. Exits non-zero when any target crashes, hangs or fails a check; the
# input that did it is kept under build-fuzz/artifacts/<target>/.
#
# Usage: fuzz/run-fuzz.sh [seconds per target, default 60] [target...]
# JOBS sets the parallel jobs of the build (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
seconds="${1:-60}"
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(fuzz_command_line fuzz_user_logs fuzz_keys); fi
build="${BUILD_DIR:-$repo/build-fuzz}"

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

work="$(mktemp -d "${TMPDIR:-/tmp}/dorvane-fuzz-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Inputs long enough to matter and no longer: a tail of a few thousand bytes
# wraps over many rows; 64 KiB per run is 128 records, far from the 10000
# names at which the name table is emptied (the reference model follows
# that too, but big inputs would only slow the search down).
max_len_of() {
  case "$1" in
    fuzz_command_line) echo 4096 ;;
    fuzz_user_logs) echo $((3 + 65536)) ;;
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
summary=()
for target in "${targets[@]}"; do
  dir="$work/$target"
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  cp "$repo/fuzz/corpus/$target/"* "$dir/corpus/"
  options=(-max_total_time="$seconds" -max_len="$(max_len_of "$target")" -timeout=10
           -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/artifacts/")
  if [ -f "$repo/fuzz/$target.dict" ]; then options+=(-dict="$repo/fuzz/$target.dict"); fi
  echo "== $target: ${seconds}s"
  # The target works in a scratch directory under TMPDIR; every path it is
  # given is absolute, so that the fuzzer's own files never land there.
  if TMPDIR="$dir/tmp" "$build/fuzz/$target" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1; then
    result="clean"
  else
    result="FAILED"
    status=1
    mkdir -p "$build/artifacts/$target"
    cp "$dir/artifacts/"* "$build/artifacts/$target/" 2>/dev/null || true
    grep -A30 -E "FUZZ CHECK FAILED|ERROR: (AddressSanitizer|libFuzzer)|runtime error" "$dir/log" | head -60 || true
  fi
  runs="$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$dir/log" | grep -oE '[0-9]+$' || echo '?')"
  speed="$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$dir/log" | grep -oE '[0-9]+$' || echo '?')"
  last="$(grep -E '^#[0-9]+' "$dir/log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[bKM]*' || true)"
  summary+=("$target: $result, $runs runs, $speed exec/s, $last")
done

echo
printf '%s\n' "${summary[@]}"
exit "$status"

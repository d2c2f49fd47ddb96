#!/usr/bin/env bash
# Instructions per record, counted by valgrind's callgrind, which no noise
# moves: bench/instructions.sh
#
# Builds the release binaries (the bench preset, in build-release/ unless
# BUILD_DIR says otherwise; JOBS sets the build's parallel jobs), writes the
# bench's two user logs at 2 x 20,000 and 2 x 40,000 records, and counts the
# user-space instructions of the merge with no terminal and of the bare
# read/write loop on both. The difference between the two sizes, divided by
# the 40,000 extra records, is the cost of one record with start-up and
# ending taken out. With --pty it also counts the merge on a pseudo-terminal
# that a reader drains (bench/run_on_pty.py, which needs python3); the frames
# drawn there depend on how fast valgrind lets the run go, so that figure
# moves by a few from run to run.
set -euo pipefail
pty=0
[ "${1:-}" = "--pty" ] && pty=1
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-release}"
small=20000
large=40000

command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 1; }
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target dorvane dorvane_merge_bench >/dev/null
bench="$(pwd)/$build/bench/dorvane_merge_bench"
program="$(pwd)/$build/app/dorvane"

work="$(mktemp -d "${TMPDIR:-/tmp}/dorvane-instructions.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# The total instruction count of one run of "$@" in directory $1, with no
# terminal (setsid, standard streams away from any terminal).
count() {
  local dir="$1"; shift
  rm -f "$dir/USERLOG.BBS"
  (cd "$dir" && setsid valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.out" \
     "$@" FIRST.BBS SECOND.BBS </dev/null >/dev/null 2>&1) || true
  [ -s "$dir/USERLOG.BBS" ] || { echo "instructions.sh: the run in $dir wrote no output" >&2; exit 1; }
  sed -n 's/^summary: *//p' "$dir/callgrind.out"
}

# The same on a pseudo-terminal, as the program's controlling terminal.
count_on_pty() {
  local dir="$1"; shift
  rm -f "$dir/USERLOG.BBS"
  python3 bench/run_on_pty.py "$dir" valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind-pty.out" \
     "$@" FIRST.BBS SECOND.BBS >/dev/null 2>&1 || true
  [ -s "$dir/USERLOG.BBS" ] || { echo "instructions.sh: the run on a pty in $dir wrote no output" >&2; exit 1; }
  sed -n 's/^summary: *//p' "$dir/callgrind-pty.out"
}

for n in "$small" "$large"; do
  "$bench" --write-logs "$n" "$work/$n" >/dev/null
done

per_record() {
  local a b
  a=$(count "$work/$small" "$@")
  b=$(count "$work/$large" "$@")
  echo $(( (b - a) / (2 * (large - small)) ))
}

merge=$(per_record "$program")
bare=$(per_record "$bench" --bare-copy)
printf 'instructions per record (2 x %d against 2 x %d records, no terminal)\n' "$small" "$large"
printf '  dorvane          %6d\n' "$merge"
printf '  bare read/write  %6d\n' "$bare"
printf '  own work         %6d\n' $(( merge - bare ))
if [ "$pty" = 1 ]; then
  a=$(count_on_pty "$work/$small" "$program")
  b=$(count_on_pty "$work/$large" "$program")
  printf '  dorvane on a pty %6d\n' $(( (b - a) / (2 * (large - small)) ))
fi

#!/usr/bin/env bash
# Instructions per record, counted by valgrind's callgrind, which no noise
# moves: bench/instructions.sh
#
# Builds the release binaries (the bench preset, in build-bench/ unless
# BUILD_DIR says otherwise; JOBS sets the build's parallel jobs), writes two
# shapes of user logs at 2 x 20,000 and 2 x 40,000 records (the bench's own,
# whose second file is all duplicates once the table knows its names, and
# one whose second file has nothing but new names), and counts the
# user-space instructions of the merge with no terminal on each and of the
# bare read/write loop. The difference between the two sizes, divided by
# the 40,000 extra records, is the cost of one record with start-up and
# ending taken out. With --pty it also counts the merge on a pseudo-terminal
# that a reader drains (bench/run_on_pty.py, which needs python3); the frames
# drawn there depend on how fast valgrind lets the run go, so that figure
# moves by a few from run to run.
set -euo pipefail
pty=0
[ "${1:-}" = "--pty" ] && pty=1
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build-bench}"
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

shapes=(duplicates new-names)
for n in "$small" "$large"; do
  "$bench" --write-logs "$n" "$work/duplicates/$n" >/dev/null
  "$bench" --write-logs "$n" "$work/new-names/$n" --new-names >/dev/null
done

# per_record COUNTER SHAPE PROGRAM...: instructions per record of PROGRAM on
# the logs of SHAPE, counted by COUNTER (count or count_on_pty).
per_record() {
  local counter="$1" shape="$2" a b
  shift 2
  a=$("$counter" "$work/$shape/$small" "$@")
  b=$("$counter" "$work/$shape/$large" "$@")
  echo $(( (b - a) / (2 * (large - small)) ))
}

bare=$(per_record count duplicates "$bench" --bare-copy)
printf 'instructions per record (2 x %d against 2 x %d records)\n' "$small" "$large"
printf '  bare read/write loop, no terminal%12s%6d\n' '' "$bare"
for shape in "${shapes[@]}"; do
  merge=$(per_record count "$shape" "$program")
  printf '  dorvane, second file %-11s no terminal %6d   (own work %d)\n' "$shape," "$merge" $(( merge - bare ))
  if [ "$pty" = 1 ]; then
    printf '  dorvane, second file %-11s on a pty    %6d\n' "$shape," "$(per_record count_on_pty "$shape" "$program")"
  fi
done

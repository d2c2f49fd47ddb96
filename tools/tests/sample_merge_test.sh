#!/bin/sh
# sample_merge_test.sh BINARY SCRIPT SAMPLES: merges the samples with the
# real program, without a terminal, through try-sample.sh, and checks the
# screen's text and every byte of the merged log. Exits 77 (skipped) when
# the program has not been built.
set -eu
binary=${1-}
script=${2:?usage: sample_merge_test.sh BINARY SCRIPT SAMPLES}
samples=${3:?usage: sample_merge_test.sh BINARY SCRIPT SAMPLES}
if [ -z "$binary" ]; then
  echo "sample_merge_test.sh: the program is not part of this build; skipped" >&2
  exit 77
fi

top=$(mktemp -d "${TMPDIR:-/tmp}/sample merge.XXXXXX")
trap 'rm -rf -- "$top"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# setsid: no controlling terminal, so the screen's text comes on standard
# error when the run ends; no keys at all on standard input.
status=0
TMPDIR="$top" setsid -w sh "$script" "$binary" </dev/null >"$top/out" 2>"$top/screen" || status=$?
[ "$status" -eq 0 ] || { cat "$top/screen" >&2; fail "exit status $status"; }

# The program itself writes nothing on standard output: one line, the
# script's own, which names the result.
[ "$(wc -l <"$top/out")" -eq 1 ] || fail "standard output: $(cat "$top/out")"
result=$(sed -n 's/^Merged log: \(.*\) (exit status 0)$/\1/p' "$top/out")
[ -f "$result" ] || fail "no merged log named in: $(cat "$top/out")"

for line in "Reading FIRST.BBS: 5 records found." "Reading SECOND.BBS: 5 records found." \
    " 10 users written." "NOTE: 3 records in USERLOG.BBS were duplicate and were marked" \
    "       deleted. You should run MIRTAL /U to remove these records."; do
  grep -qxF -- "$line" "$top/screen" || { cat "$top/screen" >&2; fail "screen lacks: $line"; }
done

# Both logs in order; records 7, 9 and 10 (Alice Ward and Dmitri Voss of the
# first log, Erin Macallan's second record) marked with 0x40 in byte 72.
cat "$samples/FIRST.BBS" "$samples/SECOND.BBS" >"$top/expected"
for record in 7 9 10; do
  printf '\100' | dd of="$top/expected" bs=1 seek=$(((record - 1) * 512 + 72)) conv=notrunc 2>/dev/null
done
cmp -- "$top/expected" "$result" || fail "merged log differs from the expected bytes"
echo "sample merge: as expected"

#!/bin/sh
# try_sample_test.sh SCRIPT SAMPLES: runs try-sample.sh against a stand-in
# binary that records where it ran and what it was given.
set -eu
script=${1:?usage: try_sample_test.sh SCRIPT SAMPLES}
samples=${2:?usage: try_sample_test.sh SCRIPT SAMPLES}

top=$(mktemp -d "${TMPDIR:-/tmp}/try sample test.XXXXXX")
trap 'rm -rf -- "$top"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The stand-in writes its directory and one argument a line, copies its
# inputs into USERLOG.BBS and exits 3, so that the status must pass through.
mkdir -p "$top/bin dir" "$top/work" "$top/tmp"
cat > "$top/bin dir/fake dorvane" <<'STUB'
#!/bin/sh
{ pwd; for arg in "$@"; do printf '%s\n' "$arg"; done; } > "$RECORD"
[ "${FAKE_WRITES:-yes}" = no ] && exit "${FAKE_STATUS:-3}"
rm -f USERLOG.BBS
cat -- "$@" > USERLOG.BBS 2>/dev/null || true
exit "${FAKE_STATUS:-3}"
STUB
chmod +x "$top/bin dir/fake dorvane"
export RECORD="$top/record"

# Without arguments: the samples, by their names, in a fresh scratch directory.
status=0
output=$(cd "$top" && TMPDIR="$top/tmp" sh "$script" "bin dir/fake dorvane") || status=$?
[ "$status" -eq 3 ] || fail "status $status, expected the binary's 3"
scratch=$(sed -n 1p "$RECORD")
case "$scratch" in "$top/tmp/"*) ;; *) fail "ran in $scratch, not in a scratch directory" ;; esac
[ "$(sed -n '2,$p' "$RECORD")" = "FIRST.BBS
SECOND.BBS" ] || fail "arguments: $(sed -n '2,$p' "$RECORD")"
cat "$samples/FIRST.BBS" "$samples/SECOND.BBS" | cmp -s - "$scratch/USERLOG.BBS" ||
  fail "the scratch directory did not hold the samples"
case "$output" in *"$scratch/USERLOG.BBS"*) ;; *) fail "output does not name the result: $output" ;; esac

# With arguments: exactly those, unexpanded, in the current directory.
printf 'a' > "$top/work/a b.BBS"
printf 'b' > "$top/work/*"
status=0
output=$(cd "$top/work" && sh "$script" "../bin dir/fake dorvane" "a b.BBS" "*") || status=$?
[ "$status" -eq 3 ] || fail "status $status with arguments"
[ "$(cat "$RECORD")" = "$top/work
a b.BBS
*" ] || fail "with arguments the binary saw: $(cat "$RECORD")"
[ "$(cat "$top/work/USERLOG.BBS")" = "ab" ] || fail "the run did not happen in the current directory"
case "$output" in *"$top/work/USERLOG.BBS"*) ;; *) fail "output does not name the result: $output" ;; esac

# The report says what the run did, in each of its outcomes: a new log
# after status 0, a new log after a failure, no log at all, and an earlier
# log left as it was (the help text, N at the question).
report() {  # report WRITES STATUS OLD_LOG: the script's one line of output
  rm -f "$top/work/USERLOG.BBS"
  if [ "$3" = old ]; then printf 'old' > "$top/work/USERLOG.BBS"; fi
  (cd "$top/work" && FAKE_WRITES=$1 FAKE_STATUS=$2 sh "$script" "../bin dir/fake dorvane" "a b.BBS") || true
}
while IFS='|' read -r writes code old expected; do
  output=$(report "$writes" "$code" "$old")
  [ "$output" = "$expected" ] || fail "wrote $writes, status $code, old log $old: said '$output', expected '$expected'"
done <<CASES
yes|0|none|Merged log: $top/work/USERLOG.BBS (exit status 0)
yes|0|old|Merged log: $top/work/USERLOG.BBS (exit status 0)
yes|1|none|USERLOG.BBS was written, but the run ended with exit status 1: $top/work/USERLOG.BBS
no|0|none|No USERLOG.BBS was written in $top/work (exit status 0)
no|1|none|No USERLOG.BBS was written in $top/work (exit status 1)
no|0|old|No USERLOG.BBS was written (exit status 0); $top/work/USERLOG.BBS is the earlier one, unchanged
no|2|old|No USERLOG.BBS was written (exit status 2); $top/work/USERLOG.BBS is the earlier one, unchanged
CASES
[ "$(cat "$top/work/USERLOG.BBS")" = old ] || fail "the earlier log was changed"

# A binary that is not there is refused before anything runs.
status=0
(cd "$top" && sh "$script" "bin dir/missing" >/dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "status $status for a missing binary"
[ "$(ls "$top/tmp" | wc -l)" -eq 1 ] || fail "a scratch directory was made for a missing binary"

echo "try-sample.sh: all cases passed"

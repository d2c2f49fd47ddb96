#!/bin/sh
# big_sample_merge_test.sh GENERATOR BINARY: make_sample_logs answers --help
# and wrong arguments with its usage and writes nothing then; its big logs,
# merged by the real program, give the totals it announced.
set -eu
generator=${1:?usage: big_sample_merge_test.sh GENERATOR BINARY}
binary=${2:?usage: big_sample_merge_test.sh GENERATOR BINARY}

top=$(mktemp -d "${TMPDIR:-/tmp}/big sample merge.XXXXXX")
trap 'rm -rf -- "$top"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$top"

# --help: the usage on standard output, status 0, no directory made.
status=0
"$generator" --help >out 2>err || status=$?
[ "$status" -eq 0 ] || fail "--help: status $status"
grep -q '^usage: make_sample_logs \[--records N \[--overlap F\]\] DIRECTORY$' out || fail "--help said: $(cat out)"

# A wrong argument: the usage on standard error, status 2, nothing made.
for wrong in "--recods 10 dir" "--records ten dir" "--overlap 0.5 dir" "-x" ""; do
  status=0
  # shellcheck disable=SC2086 # the words of each case are its arguments
  "$generator" $wrong >out 2>err || status=$?
  [ "$status" -eq 2 ] || fail "'$wrong': status $status"
  grep -q '^usage: make_sample_logs' err || fail "'$wrong': no usage on standard error: $(cat err)"
done
[ "$(ls)" = "err
out" ] || fail "something was made: $(ls)"

# 3000 records each, half of the second log's names from the first: 6000
# written, 1500 marked (fewer names than the table holds, so none forgotten).
"$generator" --records 3000 --overlap 0.5 logs >out || fail "the generator failed"
grep -qF "3000 records in each of FIRST.BBS and SECOND.BBS; 1500 records of SECOND.BBS" out ||
  fail "the generator said: $(cat out)"
[ "$(wc -c <logs/FIRST.BBS)" -eq 1536000 ] && [ "$(wc -c <logs/SECOND.BBS)" -eq 1536000 ] ||
  fail "the logs are not 3000 records each"
status=0
(cd logs && setsid -w "$binary" FIRST.BBS SECOND.BBS </dev/null 2>screen) || status=$?
[ "$status" -eq 0 ] || { cat logs/screen >&2; fail "the merge ended with status $status"; }
for line in "Reading FIRST.BBS: 3000 records found." " 6000 users written." \
    "NOTE: 1500 records in USERLOG.BBS were duplicate and were marked"; do
  grep -qxF -- "$line" logs/screen || { cat logs/screen >&2; fail "screen lacks: $line"; }
done
echo "make_sample_logs: as expected"

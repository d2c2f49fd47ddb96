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
cat -- "$@" > USERLOG.BBS 2>/dev/null || true
exit 3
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

# A binary that is not there is refused before anything runs.
status=0
(cd "$top" && sh "$script" "bin dir/missing" >/dev/null 2>&1) || status=$?
[ "$status" -eq 2 ] || fail "status $status for a missing binary"
[ "$(ls "$top/tmp" | wc -l)" -eq 1 ] || fail "a scratch directory was made for a missing binary"

echo "try-sample.sh: all cases passed"

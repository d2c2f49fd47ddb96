#!/bin/sh
# version_option_test.sh BINARY VERSION: "dorvane --version" prints
# "dorvane VERSION" (the build's own version) on standard output and exits 0,
# writing nothing else; "--help" and "--version" beside a second word are
# names as any others and get the help text.
set -eu
binary=${1:?usage: version_option_test.sh BINARY VERSION}
version=${2:?usage: version_option_test.sh BINARY VERSION}

top=$(mktemp -d "${TMPDIR:-/tmp}/version option.XXXXXX")
trap 'rm -rf -- "$top"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$top"

status=0
setsid -w "$binary" --version </dev/null >out 2>err || status=$?
[ "$status" -eq 0 ] || fail "--version: exit status $status"
[ "$(cat out)" = "dorvane $version" ] || fail "--version printed: $(cat out)"
[ "$(wc -l <out)" -eq 1 ] || fail "--version printed more than one line"
[ ! -s err ] || fail "--version wrote on standard error: $(cat err)"

for words in "--help" "--version X.BBS"; do
  status=0
  # shellcheck disable=SC2086 # the words of each case are its arguments
  setsid -w "$binary" $words </dev/null >out 2>err || status=$?
  [ ! -s out ] || fail "'$words': standard output: $(cat out)"
  grep -qF "Syntax: DORVANE <filename.1> <filename.2>" err || fail "'$words': no help text: $(cat err)"
  [ "$(ls)" = "err
out" ] || fail "'$words': something was made: $(ls)"
done
echo "version_option_test.sh: as expected"

#!/bin/sh
# try-sample.sh BINARY [FILE1 FILE2 ...]
#
# Runs a built dorvane on the shipped sample logs in a fresh scratch
# directory, so that nothing of the caller's is touched, and says where the
# merged USERLOG.BBS is. Given more arguments, runs BINARY on those instead,
# in the current directory. Builds nothing; exits with BINARY's status.
set -eu

if [ "$#" -lt 1 ]; then
  echo "usage: try-sample.sh BINARY [FILE1 FILE2 ...]" >&2
  exit 2
fi
given=$1
binary=$1
shift

# The run may happen in another directory: make the binary's path absolute.
case "$binary" in
  /*) ;;
  */*) binary="$(pwd)/$binary" ;;
  *) binary=$(command -v -- "$binary" || true) ;;
esac
if [ -z "$binary" ] || [ ! -f "$binary" ] || [ ! -x "$binary" ]; then
  echo "try-sample.sh: not an executable: $given" >&2
  exit 2
fi

status=0
if [ "$#" -gt 0 ]; then
  where=$(pwd)
  "$binary" "$@" || status=$?
else
  samples="$(cd -- "$(dirname -- "$0")/../samples" && pwd)"
  where=$(mktemp -d "${TMPDIR:-/tmp}/dorvane-sample.XXXXXX")
  cp -- "$samples/FIRST.BBS" "$samples/SECOND.BBS" "$where/"
  (cd -- "$where" && "$binary" FIRST.BBS SECOND.BBS) || status=$?
fi

if [ -f "$where/USERLOG.BBS" ]; then
  echo "Merged log: $where/USERLOG.BBS (exit status $status)"
else
  echo "No USERLOG.BBS in $where (exit status $status)"
fi
exit "$status"

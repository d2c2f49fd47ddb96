#!/bin/sh
# try-sample.sh BINARY [FILE1 FILE2 ...]
#
# Runs a built dorvane on the shipped sample logs in a fresh scratch
# directory, so that nothing of the caller's is touched, and says where the
# merged USERLOG.BBS is. Given more arguments, runs BINARY on those instead,
# in the current directory. Says what the run did: the USERLOG.BBS it wrote,
# or that it wrote none (an earlier USERLOG.BBS left as it was is not the
# run's output), with the run's exit status. Builds nothing; exits with
# BINARY's status.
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

# What USERLOG.BBS was before the run (inode and change time, or nothing),
# so that an old file left in place is not taken for the run's output.
identity() { stat -c '%i %z' -- "$1/USERLOG.BBS" 2>/dev/null || true; }

status=0
if [ "$#" -gt 0 ]; then
  where=$(pwd)
  before=$(identity "$where")
  "$binary" "$@" || status=$?
else
  samples="$(cd -- "$(dirname -- "$0")/../samples" && pwd)"
  where=$(mktemp -d "${TMPDIR:-/tmp}/dorvane-sample.XXXXXX")
  cp -- "$samples/FIRST.BBS" "$samples/SECOND.BBS" "$where/"
  before=
  (cd -- "$where" && "$binary" FIRST.BBS SECOND.BBS) || status=$?
fi
after=$(identity "$where")

if [ -z "$after" ]; then
  echo "No USERLOG.BBS was written in $where (exit status $status)"
elif [ "$after" = "$before" ]; then
  echo "No USERLOG.BBS was written (exit status $status); $where/USERLOG.BBS is the earlier one, unchanged"
elif [ "$status" -eq 0 ]; then
  echo "Merged log: $where/USERLOG.BBS (exit status 0)"
else
  echo "USERLOG.BBS was written, but the run ended with exit status $status: $where/USERLOG.BBS"
fi
exit "$status"

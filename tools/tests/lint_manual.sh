#!/bin/sh
# lint_manual.sh PAGE: fails when groff or mandoc has anything to say about
# the manual page; exits 77 (skipped) when neither is installed.
set -u
page=${1:?usage: lint_manual.sh PAGE}
[ -r "$page" ] || { echo "lint_manual.sh: cannot read $page" >&2; exit 1; }

checked=no
failed=no

if command -v groff >/dev/null 2>&1; then
  checked=yes
  # -ww turns on every warning; the rendered page itself is not wanted.
  messages=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
    printf 'groff (status %s):\n%s\n' "$status" "$messages" >&2
    failed=yes
  fi
fi

if command -v mandoc >/dev/null 2>&1; then
  checked=yes
  messages=$(mandoc -T lint "$page" 2>&1)
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
    printf 'mandoc (status %s):\n%s\n' "$status" "$messages" >&2
    failed=yes
  fi
fi

if [ "$checked" = no ]; then
  echo "lint_manual.sh: neither groff nor mandoc is installed; skipped" >&2
  exit 77
fi
[ "$failed" = no ]

#!/bin/sh
# lint_manual.sh PAGE: fails when groff or mandoc has anything to say about
# the manual page, and fails when either of them is missing, so that the
# check cannot pass unchecked.
set -u
page=${1:?usage: lint_manual.sh PAGE}
[ -r "$page" ] || { echo "lint_manual.sh: cannot read $page" >&2; exit 1; }

failed=no

for tool in groff mandoc; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "lint_manual.sh: $tool is not installed (tools/install-deps.sh installs it)" >&2
    failed=yes
  fi
done

if command -v groff >/dev/null 2>&1; then
  # -ww turns on every warning; the rendered page itself is not wanted.
  messages=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
    printf 'groff (status %s):\n%s\n' "$status" "$messages" >&2
    failed=yes
  fi
fi

if command -v mandoc >/dev/null 2>&1; then
  messages=$(mandoc -T lint "$page" 2>&1)
  status=$?
  if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
    printf 'mandoc (status %s):\n%s\n' "$status" "$messages" >&2
    failed=yes
  fi
fi

[ "$failed" = no ]

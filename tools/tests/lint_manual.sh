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
  # Each device has its own glyphs: the default one (what man uses for a
  # printout), plain ASCII (man in the C locale) and UTF-8.
  for device in default ascii utf8; do
    if [ "$device" = default ]; then
      messages=$(groff -ww -man -z "$page" 2>&1 >/dev/null)
    else
      messages=$(groff -ww -man -T"$device" "$page" 2>&1 >/dev/null)
    fi
    status=$?
    if [ "$status" -ne 0 ] || [ -n "$messages" ]; then
      printf 'groff, %s device (status %s):\n%s\n' "$device" "$status" "$messages" >&2
      failed=yes
    fi
  done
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

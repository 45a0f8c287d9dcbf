#!/usr/bin/env bash
# A window run (SDL's offscreen driver) with --stats: it must print the window's statistics
# and exit 0 (under the sanitizers a leak report alone makes it exit 1).
# Usage: window_run_test.sh <railstrike> <its arguments>...
set -uo pipefail
out=$("$@" 2>&1)
rc=$?
echo "$out"
if [[ $rc -ne 0 ]]; then
  echo "window_run_test: the run exited $rc" >&2
  exit 1
fi
if ! grep -q "window stats: " <<<"$out"; then
  echo "window_run_test: no window statistics in its output" >&2
  exit 1
fi

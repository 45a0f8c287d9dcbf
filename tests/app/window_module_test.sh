#!/usr/bin/env bash
# The window module loads and draws: a few frames of the demo scene through SDL's offscreen
# driver. The run must print the window's statistics and exit 0 (under the sanitizers a leak
# report alone makes it exit 1). Usage: window_module_test.sh <railstrike> <data dir>
set -uo pipefail
out=$("$1" --scene Demo --frames 3 --stats --data-dir "$2" 2>&1)
rc=$?
echo "$out"
if [[ $rc -ne 0 ]]; then
  echo "window_module_test: the run exited $rc" >&2
  exit 1
fi
if ! grep -q "window stats: " <<<"$out"; then
  echo "window_module_test: no window statistics in its output" >&2
  exit 1
fi

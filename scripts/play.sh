#!/usr/bin/env bash
# Installs what the build needs, builds the game and runs it: in a window
# where a display exists, headless otherwise. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# Only the game is built, but the shared build's options are left as they are: turning the
# tests off there would leave old test binaries for ctest to report as passing.
cmake --preset release >/dev/null
cmake --build --preset release --target railstrike
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/railstrike "$@"
else
  exec build/release/app/railstrike --headless "$@"
fi

#!/usr/bin/env bash
# The soak: the bot plays 500 levels headless in the AddressSanitizer and
# UndefinedBehaviorSanitizer build; any report, a leak at exit or a level not played
# fails it. ASan's quarantine is kept small so resident memory shows the game's own.
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-500}
cmake --preset asan -DRS_BUILD_TESTS=OFF >/dev/null
cmake --build --preset asan --target railstrike
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:quarantine_size_mb=4 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/asan/app/railstrike --headless --soak-levels "$levels" --quiet --data-dir "$data"

#!/usr/bin/env bash
# Installs what the build needs, builds everything (game, tests, benchmarks)
# and runs the whole test suite, then checks the shipped content and plays it headless.
# Every folder's includes (scripts/check_layers.sh) and the formatting (scripts/check_format.sh)
# are checked first. RS_TEST_ASAN=1 (CI sets it) also builds and runs the tests under the
# sanitizers (the asan preset); RS_REQUIRE_GL=1 makes a test that finds no GL fail.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
bash scripts/check_layers.sh
bash scripts/check_format.sh
cmake --preset release -DRS_BUILD_TESTS=ON -DRS_BUILD_BENCH=ON >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"
if [[ "${RS_TEST_ASAN:-0}" == 1 ]]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  ctest --preset asan -j "$(nproc)"
fi
build/release/app/railstrike --validate content

# Smoke run: the bot plays Level1 headless, in a throwaway data folder, shooting its
# enemies until the last kill wins the level; the output must say so.
data_dir=$(mktemp -d)
trap 'rm -rf "$data_dir"' EXIT
out=$(build/release/app/railstrike --headless --data-dir "$data_dir")
for expected in "state Menu entered" "level Level1 loaded (index 0)" "state Game entered" \
                "enemy Rifle1 killed (5 so far)" "run stopped (win)" "state Win entered" \
                "railstrike headless: 1560 frames"; do
  if ! grep -qF "$expected" <<<"$out"; then
    echo "smoke run: expected '$expected' in its output:" >&2
    echo "$out" >&2
    exit 1
  fi
done
# Every phase of the run reached the analytics file in the data folder, with its level.
for event in main_menu_loaded gameplay_started level_started tutorial_step_started level_completed tutorial_step_completed; do
  if ! grep -q "\"event\":\"$event\",\"level\":\"1\"" "$data_dir/analytics.jsonl"; then
    echo "smoke run: no $event line for level 1 in $data_dir/analytics.jsonl:" >&2
    cat "$data_dir/analytics.jsonl" >&2 || true
    exit 1
  fi
done
echo "smoke run: Level1 played to its win"

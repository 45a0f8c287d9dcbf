#!/usr/bin/env bash
# Installs what the build needs, builds everything (game, tests, benchmarks)
# and runs the whole test suite, then checks the shipped content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset release -DRS_BUILD_TESTS=ON -DRS_BUILD_BENCH=ON >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)"
build/release/app/railstrike --validate content
build/release/app/railstrike --headless --frames 130

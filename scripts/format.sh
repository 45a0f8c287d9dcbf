#!/usr/bin/env bash
# Formats every C++ file of ours in place with the tree's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.h' '*.cpp' | xargs -0 -r clang-format -i

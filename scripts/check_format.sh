#!/usr/bin/env bash
# Fails when a C++ file of ours is not formatted as .clang-format says; scripts/format.sh fixes it.
set -euo pipefail
cd "$(dirname "$0")/.."
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! git ls-files -z -- '*.h' '*.cpp' | xargs -0 -r clang-format --dry-run --Werror 2>"$report"; then
  head -40 "$report" >&2
  echo "check_format: $(grep -c "clang-format-violations" "$report" || true) places differ from .clang-format; run scripts/format.sh" >&2
  exit 1
fi
echo "check_format: every C++ file follows .clang-format"

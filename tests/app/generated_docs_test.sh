#!/usr/bin/env bash
# docs/types.md and docs/schema/ are made from the type registry: each must be what the
# game makes now. Usage: generated_docs_test.sh RAILSTRIKE SOURCE_DIR
set -u
exe=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
if ! "$exe" --types --markdown | diff -q - "$src/docs/types.md" >/dev/null; then
  echo "docs/types.md is out of date: run  build/release/app/railstrike --types --markdown > docs/types.md"
  failed=1
fi
"$exe" --schema "$work/schema"
if ! diff -r "$work/schema" "$src/docs/schema" >/dev/null; then
  echo "docs/schema/ is out of date: run  build/release/app/railstrike --schema docs/schema"
  failed=1
fi
if [[ $failed -eq 0 ]]; then echo "2 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit $failed

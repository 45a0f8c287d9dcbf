#!/usr/bin/env bash
# The layer check catches a back-include in every layer: in a throwaway copy of the tree it
# plants one include that a "May include" table (or the game's order) forbids, per layer,
# and expects check_layers.sh to fail on it, naming the planted file; the unplanted copy
# must pass.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for d in engine game app bench tools docs scripts; do
  [[ -d "$src/$d" ]] && cp -r "$src/$d" "$tmp/$d"
done

check() { bash "$tmp/scripts/check_layers.sh" "$tmp" 2>&1; }

if ! out=$(check); then
  echo "check_layers_test: the unplanted tree fails:" >&2
  echo "$out" >&2
  exit 1
fi

# "file|include": the file gets the include, the check must fail, the file is restored.
plants=(
  "engine/core/math.cpp|game/flow/level.h"
  "engine/scene/node.cpp|engine/ui/canvas.h"
  "engine/storage/settings_store.cpp|engine/scene/scene.h"
  "engine/render/camera.cpp|engine/platform/platform.h"
  "game/foundation/databank/bank.cpp|game/flow/level.h"
  "game/kit/wallet.cpp|engine/platform/platform.h"
  "app/main.cpp|bench/support/alloc_counter.h"
  "bench/core/profiler_bench.cpp|app/autoplay.h"
  "tools/skingen/planted.cpp|engine/core/math.h"
)
failed=0
for plant in "${plants[@]}"; do
  file=${plant%%|*}
  inc=${plant#*|}
  target=$tmp/$file
  had=0
  [[ -f "$target" ]] && { had=1; cp "$target" "$target.orig"; }
  printf '#include "%s"\n' "$inc" >>"$target"
  if out=$(check); then
    echo "check_layers_test: $file including $inc passed the check" >&2
    failed=1
  elif ! grep -qF "$file" <<<"$out"; then
    echo "check_layers_test: $file including $inc failed without naming the file:" >&2
    echo "$out" >&2
    failed=1
  fi
  if [[ $had -eq 1 ]]; then mv "$target.orig" "$target"; else rm "$target"; fi
done

# A library that links a folder its table does not name.
cm=$tmp/engine/scene/CMakeLists.txt
cp "$cm" "$cm.orig"
sed -i 's/DEPS rs_core rs_routines/DEPS rs_core rs_routines rs_ui/' "$cm"
if check >/dev/null; then
  echo "check_layers_test: engine/scene linking rs_ui passed the check" >&2
  failed=1
fi
mv "$cm.orig" "$cm"

[[ $failed -eq 0 ]] || exit 1
echo "check_layers_test: ${#plants[@]} planted back-includes and a planted link each fail the check"

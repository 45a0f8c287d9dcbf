#!/usr/bin/env bash
# Draws the shipped content's wiring (railstrike --wiring --dot) into docs/wiring.png with
# Graphviz; run it after changing who writes or listens to a shared value or event.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v dot >/dev/null; then
  [ "$(id -u)" -eq 0 ] || { echo "install graphviz (apt-get install graphviz)" >&2; exit 1; }
  apt-get install -y -qq graphviz >/dev/null
fi
exe=${1:-build/release/app/railstrike}
"$exe" --wiring --dot --content content | dot -Tpng -Gdpi=64 -o docs/wiring.png
echo "docs/wiring.png drawn"

#!/usr/bin/env bash
# The browser test: serves build/web on loopback and drives it in headless Chromium as a
# phone (web/test-web.mjs). Builds the page first unless RS_WEB_NO_BUILD=1. Not part of
# scripts/test.sh: the web build alone takes longer than CI has on two cores (docs/web.md).
#
#   bash scripts/test-web.sh [--screenshot docs/screens/web-level1.png]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
[ "${RS_WEB_NO_BUILD:-0}" = 1 ] || bash scripts/build-web.sh

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
missing=()
for p in chromium nodejs npm python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v node >/dev/null && command -v npm >/dev/null && missing=("${missing[@]/nodejs/}") && missing=("${missing[@]/npm/}")
missing=(${missing[@]+"${missing[@]}"})
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
(cd web && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent)

# A free port on loopback, and a static server of the build on it.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 -d "$root/build/web" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
node web/test-web.mjs "http://127.0.0.1:$port/index.html" "$@"

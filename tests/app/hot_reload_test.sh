#!/usr/bin/env bash
# A level scene changed while the window runs is loaded again; broken, its errors are
# reported and the game goes on. Usage: hot_reload_test.sh RAILSTRIKE CONTENT_DIR
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$2" "$work/content"
level="$work/content/scenes/Level4.scene.json"
( sleep 2.5; sed -i 's|"position": \[-3.2, 0.6, 26\]|"position": [-1.5, 0.6, 14]|' "$level"
  sleep 2.5; sed -i 's|"startWayPoint": "@aStart"|"startWayPoint": "@aStrat"|' "$level" ) &
out=$(SDL_VIDEODRIVER=offscreen "$exe" --content "$work/content" --data-dir "$work/data" --level Level4 --frames 480 2>&1)
wait
passed=0 failed=0
for expected in "hot reload: scenes/Level4.scene.json changed: the level is loaded again" \
                "hot reload: Level4: scenes/Level4.scene.json: /nodes/1/components/0/startWayPoint: no node or component with id 'aStrat'"; do
  if grep -qF "$expected" <<<"$out"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "missing: $expected"; fi
done
[[ $failed -eq 0 ]] || echo "$out" | tail -20
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]

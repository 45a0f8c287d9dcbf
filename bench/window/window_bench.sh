#!/bin/sh
# The window at phone resolution: the game's first level at 1080x1920 on two software
# rasteriser threads, the bot playing, frame rate and frame-time percentiles from
# `--stats`, with the busy time: a frame's own work before it waits for its slot under
# the 65 fps cap, the headroom left. Fails loudly (a REGRESSION line, exit 1) when a
# figure misses its goal.
#
#   bench/window/window_bench.sh [BUILD_DIR] [FRAMES] [RENDER_SCALE]
#
# Needs xvfb-run (Debian: xvfb) unless DISPLAY is set. Goals: at least 65 fps over the
# run (its 30 first frames left out), the 99th percentile frame under 1.5 times the
# median, the first frame drawn within 150 ms of the start.
set -eu
build=${1:-build/release}
frames=${2:-1200}
scale=${3:-1}
min_fps=${RS_MIN_FPS:-65}
max_tail=${RS_MAX_TAIL:-1.5}
max_first_ms=${RS_MAX_FIRST_MS:-150}
data=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$data" "$out"' EXIT

run="$build/app/railstrike --autoplay --width 1080 --height 1920 --frames $frames --stats --render-scale $scale --data-dir $data"
if [ -n "${DISPLAY:-}" ]; then
  LP_NUM_THREADS=2 $run >"$out" 2>&1 || true
else
  LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1080x1920x24" $run >"$out" 2>&1 || true
fi
line=$(grep '^window stats:' "$out" || true)
if [ -z "$line" ]; then
  echo "REGRESSION: the window run printed no statistics:"
  cat "$out"
  exit 1
fi
echo "$line"
fps=$(echo "$line" | sed -n 's/.*: \([0-9.]*\) fps;.*/\1/p')
tail=$(echo "$line" | sed -n 's/.*p99\/median \([0-9.]*\);.*/\1/p')
first=$(echo "$line" | sed -n 's/.*first frame drawn \([0-9.]*\) ms.*/\1/p')
status=0
check() {  # name value op limit
  if awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN { exit !((op == ">=") ? (v >= l) : (v < l)) }'; then
    echo "  goal met:    $1 $2 (goal $3 $4)"
  else
    echo "  REGRESSION: $1 $2 misses its goal ($3 $4)"
    status=1
  fi
}
# A frame cap of 65 measured over a whole run reads a shade under 65; allow one frame in a hundred.
check "frames per second" "$fps" ">=" "$(awk -v f="$min_fps" 'BEGIN { print f * 0.99 }')"
check "p99/median frame time" "$tail" "<" "$max_tail"
check "first frame drawn, ms" "$first" "<" "$max_first_ms"
exit $status

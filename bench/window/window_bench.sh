#!/bin/sh
# The window at phone resolution: the game's first level at 1080x1920 with the bot playing,
# three runs, each judged from its `--stats` lines:
#   1. one software rasteriser thread (LP_NUM_THREADS=1, as a phone's one big core would
#      give) at the game's 65 fps cap: the frame rate, p99/median frame time, the main
#      thread's processor time a frame, how late the frame-rate wait wakes after its slot,
#      the first frame, the overdraw, and the draw calls and triangles of the run's busiest
#      frame against their budget;
#   2. two rasteriser threads without a cap (`--fps-cap 0`): the frame rate;
#   3. two rasteriser threads at the cap: the whole process's processor time per second of
#      play (its own getrusage over the whole run), in cores.
# Prints every figure against its goal and "GOAL MISSED" (exit 1) where one misses.
#
#   bench/window/window_bench.sh [BUILD_DIR] [FRAMES] [RENDER_SCALE]   # default build/release 1200 1
#
# Needs xvfb-run (Debian: xvfb) unless DISPLAY is set. Pin it (taskset -c A,B,C) on a shared host.
set -eu
build=${1:-build/release}
frames=${2:-1200}
scale=${3:-1}
# The draw budget of the busiest battle frame: what the look needs (the level's meshes by
# kind, the enemies' jointed skins, the sky, effects and the interface), with a margin.
max_draw_calls=${RS_MAX_DRAW_CALLS:-24}
max_triangles=${RS_MAX_TRIANGLES:-20000}
data=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$data" "$out"' EXIT

status=0
check() {  # name value op limit
  if awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN { exit !((op == ">=") ? (v >= l) : (op == "<=") ? (v <= l) : (v < l)) }'; then
    echo "  goal met:    $1 $2 (goal $3 $4)"
  else
    echo "  GOAL MISSED: $1 $2 (goal $3 $4)"
    status=1
  fi
}
field() {  # line, sed pattern with one group
  echo "$1" | sed -n "s/$2/\1/p"
}
run() {  # threads, extra arguments
  threads=$1
  shift
  rm -rf "$data"/*
  cmd="$build/app/railstrike --autoplay --width 1080 --height 1920 --frames $frames --stats --render-scale $scale --data-dir $data $*"
  if [ -n "${DISPLAY:-}" ]; then
    LP_NUM_THREADS=$threads $cmd >"$out" 2>&1 || true
  else
    LP_NUM_THREADS=$threads xvfb-run -a -s "-screen 0 1080x1920x24" $cmd >"$out" 2>&1 || true
  fi
  stats=$(grep '^window stats:' "$out" || true)
  cpu=$(grep '^window cpu:' "$out" || true)
  draw=$(grep '^window draw:' "$out" || true)
  if [ -z "$stats" ] || [ -z "$cpu" ] || [ -z "$draw" ]; then
    echo "GOAL MISSED: the window run printed no statistics:"
    cat "$out"
    exit 1
  fi
  printf '%s\n%s\n%s\n' "$stats" "$cpu" "$draw"
}
fps() { field "$stats" '.*: \([0-9.]*\) fps;.*'; }

echo "1. one rasteriser thread, 65 fps cap"
run 1
# A frame cap of 65 measured over a whole run reads a shade under 65; allow one frame in a hundred.
check "frames per second" "$(fps)" ">=" 64.35
check "p99/median frame time" "$(field "$stats" '.*p99\/median \([0-9.]*\);.*')" "<" 1.5
check "first frame drawn, ms" "$(field "$stats" '.*first frame drawn \([0-9.]*\) ms.*')" "<" 150
check "main thread processor ms a frame (median)" "$(field "$cpu" '.*main thread ms a frame median \([0-9.]*\),.*')" "<" 1.5
check "wait's wake after its slot, ms (p99)" "$(field "$cpu" '.*after its slot median [0-9.]*, p99 \([0-9.]*\),.*')" "<" 0.5
# The overdraw of the run's median frame; its busiest frame's is printed beside it.
check "overdraw: fragments shaded per pixel (median frame)" "$(field "$draw" '.*overdraw median \([0-9.]*\), max.*')" "<" 1.5
check "draw calls, busiest frame" "$(field "$draw" '.*draw calls median [0-9]*, max \([0-9]*\);.*')" "<=" "$max_draw_calls"
check "triangles, busiest frame" "$(field "$draw" '.*triangles median [0-9]*, max \([0-9]*\);.*')" "<=" "$max_triangles"
echo "   (rasteriser's fragments per pixel, depth-rejected ones too: $(field "$draw" '.*rasterised per pixel median \([0-9.]*, max [0-9.]*\) .*'))"

echo "2. two rasteriser threads, no cap"
run 2 --fps-cap 0
check "frames per second" "$(fps)" ">=" 150

echo "3. two rasteriser threads, 65 fps cap"
run 2
check "process processor time per second of play, cores" "$(field "$cpu" '.*process \([0-9.]*\) cores.*')" "<" 1.0
exit $status

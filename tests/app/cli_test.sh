#!/usr/bin/env bash
# The command line refuses what it cannot run, with a readable reason and a non-zero
# exit; a headless run that cannot load its scenes says why and fails.
# Usage: cli_test.sh RAILSTRIKE CONTENT_DIR
set -u
exe=$1
content=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

# expect NAME RC PATTERN ARGS...: exit code RC and PATTERN in what it prints.
expect() {
  local name=$1 rc=$2 pattern=$3
  shift 3
  local out got
  out=$("$exe" "$@" --data-dir "$work/data" 2>&1)
  got=$?
  if [[ $got -ne $rc ]] || ! grep -qF -- "$pattern" <<<"$out"; then
    echo "FAIL $name: exit $got (expected $rc), output:"
    echo "$out" | head -5
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}

expect frame-time-nan 105 "--frame-time: 'nan' is not a finite number (expected 0.0001 to 1 seconds)" \
  --headless --frame-time nan
expect frame-time-inf 105 "'inf' is not a finite number" --headless --frame-time inf
expect frame-time-huge 105 "'1e400' is not a finite number" --headless --frame-time 1e400
expect frames-negative 105 "--frames: '-5' is out of range (expected 0 to 100000000 frames)" --headless --frames -5
expect frames-fraction 105 "'1.5' is not a whole number" --headless --frames 1.5
expect seed-negative 105 "--seed: '-1' is not a whole number (expected a whole number from 0 to 18446744073709551615)" \
  --headless --seed -1
expect seed-too-big 105 "'18446744073709551616' is out of range" --headless --seed 18446744073709551616
expect weapon-unknown 105 "--weapon: Bogus not in {SniperRifle,TapRifle,Knife,Grenade,Sword}" --headless --weapon Bogus
expect weapon-with-record 108 "--record excludes --weapon" --headless --weapon Knife --record "$work/r.rec"
expect stage-unknown 105 "--stage: bogus not in {menu,battle,sniper,win,lose,grenade,ragdoll,hint,badges,obstacle,barrel,tutorial,advert,freeroam}" --headless --stage bogus
expect screenshot-every-headless 2 "--screenshot-every: a headless run draws nothing" \
  --headless --screenshot-every 5 --screenshot-dir "$work/shots"
expect screenshot-every-without-dir 107 "--screenshot-every requires --screenshot-dir" --screenshot-every 5
expect skill-unknown 105 "--skill: godlike not in {novice,average,expert}" --headless --skill godlike
expect volume-too-loud 105 "--volume: '2' is out of range (expected 0 to 1 of full volume)" --headless --volume 2
expect level3-played-to-its-end 0 "railstrike headless: level won" --headless --quiet --level 3 --expect win
expect width-zero 105 "--width: '0' is out of range (expected 1 to 16384 pixels)" --width 0
expect content-is-a-file 2 "--content: $content/data/GameParams.json is not a folder" \
  --headless --frames 5 --content "$content/data/GameParams.json"
mkdir -p "$work/empty"
expect content-without-scenes 2 "is not a content folder (it has no scenes/ folder)" \
  --headless --frames 5 --content "$work/empty"

cp -r "$content" "$work/broken"
echo '{"nodes": [' >"$work/broken/scenes/Main.scene.json"
expect main-scene-broken 3 "scene load(s) failed; the first: Main: scenes/Main.scene.json: invalid JSON" \
  --headless --frames 60 --quiet --content "$work/broken"
# Stuck without a state: each used to run on with nothing logged and exit 0.
cp -r "$content" "$work/nomachine"
sed -i 's|"stateMachine": "data/stateMachine.json#GameFlow",|"stateMachine": null,|' "$work/nomachine/scenes/Main.scene.json"
expect no-state-machine 3 "stuck: the game manager has no state machine" \
  --headless --frames 130 --quiet --content "$work/nomachine"
expect no-state-machine-logged 3 "GameManager on 'Managers': no state machine (stateMachine)" \
  --headless --frames 130 --content "$work/nomachine"
cp -r "$content" "$work/nostate"
sed -i 's|"_startingState": "#Menu",|"_startingState": null,|' "$work/nostate/data/stateMachine.json"
expect no-starting-state 3 "stuck: the game's state machine was never started" \
  --headless --frames 130 --quiet --content "$work/nostate"
cp -r "$content" "$work/intonothing"
sed -i 's|{"startState": "#Menu", "endState": "#Game",|{"startState": "#Menu", "endState": null,|' \
  "$work/intonothing/data/stateMachine.json"
expect automatic-transition-into-no-state 3 "stuck: the game's state machine is in no state" \
  --headless --frames 300 --quiet --content "$work/intonothing"
expect automatic-transition-into-no-state-validate 1 \
  "data/stateMachine.json: /assets/GameFlow/_stateTransitions/0/endState: a transition into no state" \
  --validate "$work/intonothing"
cp -r "$content" "$work/nosplash"
sed -i 's|"m_levels": \["#Main"\]|"m_levels": []|' "$work/nosplash/data/levels.json"
expect empty-splash-list 3 "the main scene never came" --headless --frames 700 --quiet --content "$work/nosplash"
expect empty-splash-list-logged 3 "the level list 'splash' is empty; the main scene is never loaded" \
  --headless --frames 700 --content "$work/nosplash"

# Record and replay: the replay of a recorded run gives the identical trace, and it is
# the recorded input that drives it (without the tap the trace differs).
"$exe" --headless --frames 900 --seed 7 --content "$content" --data-dir "$work/rec-data" --record "$work/run.rec" \
  >"$work/recorded.trace" 2>/dev/null
"$exe" --replay "$work/run.rec" --content "$content" --data-dir "$work/replay-data" >"$work/replayed.trace" 2>/dev/null
if grep -q "^touch" "$work/run.rec" && grep -q "state Game entered" "$work/recorded.trace" &&
  cmp -s "$work/recorded.trace" "$work/replayed.trace"; then
  passed=$((passed + 1))
else
  echo "FAIL replay: the replayed trace differs from the recorded one"
  diff "$work/recorded.trace" "$work/replayed.trace" | head -10
  failed=$((failed + 1))
fi
grep -v "^touch" "$work/run.rec" >"$work/untouched.rec"
"$exe" --replay "$work/untouched.rec" --content "$content" --data-dir "$work/untouched-data" >"$work/untouched.trace" 2>/dev/null
if cmp -s "$work/recorded.trace" "$work/untouched.trace"; then
  echo "FAIL replay: a replay without the recorded taps gave the same trace"
  failed=$((failed + 1))
else
  passed=$((passed + 1))
fi
printf 'railstrike-record 1\nseed 1\nframe-time 0.01\ntouch 5 9 sideways 1 1\n' >"$work/bad.rec"
expect replay-bad-phase 2 "bad.rec:4: unknown touch phase 'sideways'" --replay "$work/bad.rec" --content "$content"
printf 'railstrike-record 1\nseed 1\nframe-time nan\n' >"$work/nan.rec"
expect replay-nan-frame-time 2 "nan.rec:3: expected a frame time from 0 to 1 seconds" --replay "$work/nan.rec"
# A window's recording: no fixed frame time, each frame's length on its own line.
printf 'railstrike-record 1\nseed 3\nframe-time 0\nstep 1 0.016\nstep 2 0.02\nstep 3 0.017\nframes 3\n' >"$work/window.rec"
expect replay-window-recording 0 "3 frames, 0.053 s of game time" --replay "$work/window.rec" --quiet --content "$content"
expect replay-not-a-recording 2 "not a recording" --replay "$content/data/GameParams.json"
expect replay-a-folder 2 "is a folder, not a recording" --replay "$work"
expect replay-a-device 2 "is not a regular file" --replay /dev/zero
printf 'railstrike-record 1\nseed -1\nframe-time 0.01\n' >"$work/negative-seed.rec"
expect replay-negative-seed 2 "negative-seed.rec:2: expected a seed" --replay "$work/negative-seed.rec"
if [[ -w /dev/full ]]; then
  expect record-to-a-full-device 2 "No space left on device" --headless --frames 30 --content "$content" --record /dev/full
fi

# Hangs and crashes of hostile content: each is reported and the game goes on.
cp -r "$content" "$work/nests"
sed -i 's|"Menu": {"type": "State", "stateBehaviours": \[{"type": "BasicStateBehaviour"}\]}|"Menu": {"type": "State", "stateBehaviours": [{"type": "BasicStateBehaviour"}, {"type": "NestedState", "state": "#Menu"}]}|' \
  "$work/nests/data/stateMachine.json"
expect nested-state-nests-itself-validate 1 \
  "data/stateMachine.json: /assets/Menu/stateBehaviours/1/state: the state 'Menu' nests itself (Menu -> Menu)" \
  --validate "$work/nests"
expect nested-state-nests-itself-runs 0 "state Game entered" --headless --frames 300 --content "$work/nests"
cp -r "$content" "$work/mainlevel"
sed -i 's|"m_levels": \["#Level1", "#Level2", "#Level3", "#Level4"\]|"m_levels": ["#Main", "#Level2"]|' "$work/mainlevel/data/levels.json"
expect level-list-names-the-main-scene 0 "names the scene 'Main', which is already loaded" \
  --headless --frames 300 --content "$work/mainlevel"

cp -r "$content" "$work/particles"
sed -i 's|"emissionRate": 30|"emissionRate": 100000000, "maxParticles": 2147483648|' \
  "$work/particles/scenes/Demo.scene.json"
expect particles-past-their-limits 1 "emissionRate: 100000000 is outside 0..100000" --validate "$work/particles"
expect particles-past-their-limits-count 1 "maxParticles: 2147483648 does not fit a 32-bit integer" \
  --validate "$work/particles"

cp -r "$content" "$work/selfcam"
sed -i 's|"camPosition": "@playerEyes", "lookAtPosition": "@playerLookAt"|"camPosition": "@fpv", "lookAtPosition": "@playerBody"|' \
  "$work/selfcam/scenes/Main.scene.json"
expect camera-set-to-the-player 0 "camPosition is the player's own node" --headless --frames 300 --content "$work/selfcam"
expect look-at-set-to-the-player 0 "lookAtPosition is the player's own node" --headless --frames 300 --content "$work/selfcam"

expect soak 0 "soak: 30 of 30 levels" --headless --soak-levels 30 --quiet --content "$content"

# The game itself killed while it writes its progress (a soak writes the level counter at
# every level), many times: each time the store must open cleanly, nothing moved aside.
mkdir -p "$work/killed"
kills_ok=1
for round in $(seq 1 12); do
  "$exe" --headless --soak-levels 100000 --quiet --content "$content" --data-dir "$work/killed" >/dev/null 2>&1 &
  pid=$!
  sleep "0.0$((RANDOM % 9 + 1))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  out=$("$exe" --headless --frames 1 --quiet --content "$content" --data-dir "$work/killed" 2>&1)
  if grep -q "\[error\] settings\|unusable\|corrupt" <<<"$out" || ls "$work/killed" | grep -q corrupt; then
    echo "FAIL killed-game round $round: $out"
    kills_ok=0
  fi
done
if [[ $kills_ok -eq 1 ]]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

expect good-run 0 "scenes loaded: Main" --headless --frames 130 --quiet --content "$content"

# Starting at a chosen level leaves the stored progress as it was, unless asked.
rm -rf "$work/data"
expect level-out-of-range 2 "--level: '9' is not a level of the list (1 to 4: 1 Level1, 2 Level2, 3 Level3, 4 Level4)" \
  --headless --level 9 --content "$content"
expect level-unknown 2 "--level: 'Bogus' is neither a level of the list" --headless --level Bogus --content "$content"
expect screenshot-headless 108 "--headless excludes --screenshot" --headless --screenshot "$work/x.png"
expect level-by-number 0 "level Level3 loaded (index 2)" --headless --level 3 --frames 200 --content "$content"
expect level-scene-plays-as-a-level 0 "level Level2 loaded (index 1)" --headless --scene Level2 --frames 200 --content "$content"
expect level-progress-untouched 0 "level Level1 loaded (index 0)" --headless --frames 200 --content "$content"
cp -r "$content" "$work/unlisted"
cp "$content/scenes/Level1.scene.json" "$work/unlisted/scenes/Trial.scene.json"
expect level-unlisted-scene 0 "level Trial loaded (index 4)" --headless --level Trial --frames 200 --content "$work/unlisted"
expect level-expect-win 0 "railstrike headless: level won" --headless --level 1 --expect win --quiet --content "$content"
expect level-expect-win-idle 4 "expected the level won, it was neither won nor lost" \
  --headless --idle --frames 200 --expect win --quiet --content "$content"
expect level4-from-the-guide 0 "railstrike headless: level won" --headless --level Level4 --frames 3000 --expect win --quiet \
  --content "$content"
expect preview-headless 108 "--headless excludes --preview" --headless --preview Level4
expect types-one 0 "startWayPoint: component reference (WayPoint) = null" --types Level
expect types-misspelt 2 "--types: no type 'Levle' (did you mean 'Level'?)" --types Levle
expect level-saved 0 "level Level2 loaded (index 1)" --headless --level 2 --save-progress --frames 200 --content "$content"
expect level-saved-stays 0 "level Level2 loaded (index 1)" --headless --frames 200 --content "$content"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]

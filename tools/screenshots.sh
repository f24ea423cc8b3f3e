#!/usr/bin/env bash
# Captures the game's key moments as PNGs under the offscreen driver, at five window sizes
# (phones, a landscape window and a tablet):
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
# Each moment is an input script (tools/screenshots/*.script) played on a shipped or sandbox
# level; the frame at the end of the script is written with --screenshot. Every level listed in
# levels/build.json is also shot at its start and halfway along its track, and a few moments are
# shot as motion strips (see strip_frames). Shots run in
# parallel (JOBS, default 6; SIZES picks sizes). The developer controls stay usable by the scripts but are not
# drawn (--hide-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-screenshots}
jobs=${JOBS:-6}
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d /tmp/dicetrail-shots-XXXXXX)
trap 'rm -rf "$work"' EXIT

# SIZES="720x1280 1280x720" shoots only those sizes (a quicker look).
read -r -a sizes <<< "$(echo "${SIZES:-720x1280 1080x1920 600x1280 1280x720 1536x2048}" | tr 'x' ' ' |
  awk '{ for (i = 1; i < NF; i += 2) printf "%s:%s ", $i, $(i + 1) }')"
moments=(
  "menu levels menu"
  "walk levels walk"
  "throw levels throw"
  "picker levels picker"
  "switches_off levels switches_off"
  "flight tests/levels/money flight"
  "landed tests/levels/money landed"
  "fight tests/levels/bandit meter"
  "fight_end tests/levels/bandit fight_end"
  "fight_won tests/levels/dog fight_won"
  "fine_paid tests/levels/policemen fine_paid"
  "bank tests/levels/bank dialog"
  "gym tests/levels/gym dialog"
  "barbershop tests/levels/barbershop dialog"
  "shop_refused tests/levels/barbershop shop_refused"
  "boutique tests/levels/boutique dialog"
  "boutique_tryon tests/levels/boutique shop_tryon"
  "idle_start tests/levels/bandit level_start"
  "idle_later tests/levels/bandit idle_later"
  "wheel tests/levels/spinner wheel"
  "wheel_result tests/levels/spinner wheel_result"
  "ticket tests/levels/train_win dialog"
  "hazard tests/levels/train_killer hazard"
  "win tests/levels/win win"
  "lose tests/levels/tree_killer lose"
)

# Every shipped level is shot in the whole build (the start refuses a level played alone whose
# fights need the power of the levels before it), from a save that stands on it with the power and
# money a player typically brings to it (the analyser's expected figures at the level's start); and
# a script that walks half its track.
saves="$work/saves"
mkdir -p "$saves"
"$build/src/dicetrail" analyse levels --json > "$work/analysis.json" 2> /dev/null || echo '{}' > "$work/analysis.json"
index=0
while read -r scene; do
  name=${scene%.json}
  dir="$work/$name"
  mkdir -p "$dir"
  python3 - "$saves/${name}_start.db" "$index" "$scene" "$work/analysis.json" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
db.execute("INSERT INTO kv VALUES ('LevelLoaderCurrentLevelIndex', ?)", (int(sys.argv[2]),))
for level in json.load(open(sys.argv[4])).get("scenes", []):
    if level.get("file") == sys.argv[3] and sys.argv[2] != "0":
        db.execute("INSERT INTO kv VALUES ('PlayerDataTotalPower', ?)", (round(level["startPower"]),))
        db.execute("INSERT INTO kv VALUES ('PlayerDataTotalMoney', ?)", (round(level["startMoney"]),))
db.commit()
PY
  cp "$saves/${name}_start.db" "$saves/${name}_half.db"
  index=$(( index + 1 ))
  tiles=$(grep -cE '"parent": "(frame/)?board"' "levels/$scene" || true)
  half=$(( tiles / 2 ))
  sed -e '$d' tools/screenshots/level_start.script > "$dir/half.script"
  cat >> "$dir/half.script" <<SCRIPT
click InGameView._throwDicesButton
until DicePicker
type DicePicker._cheatInputField $half
click DicePicker._dieceCheat
wait $(awk "BEGIN { print $half * 0.4 + 1.0 }")
quit
SCRIPT
  moments+=("${name}_start levels tools/screenshots/level_start.script")
  moments+=("${name}_half levels $dir/half.script")
done < <(python3 -c 'import json; [print(s) for s in json.load(open("levels/build.json"))["scenes"] if s != "startup.json"]')

# Motion strips: frames every 0.1 s through a moment (a dialog opening, a coin flight in and the
# coins of a fine flying out, a fight tap, both hazards, a win), at the first size only (STRIPS=0
# skips them).
# Each strip is a script prefix, the wait before its first frame and the number of frames; frame k
# is the prefix, a wait of start + k * 0.1 s, and the shot. They land as strip_NAME_KK.png.
strip_frames() {  # name levels prefix start count
  local k
  for (( k = 0; k < $5; k++ )); do
    local script="$work/strip_$1_$k.script"
    printf '%s\nwait %s\nquit\n' "$3" "$(awk "BEGIN { print $4 + $k * 0.1 }")" > "$script"
    moments+=("strip_$1_$(printf '%02d' "$k") $2 $script")
  done
}
walk_one=$'until MenuView\ntap 360 640\nuntil InGameView._throwDicesButton\nclick InGameView._throwDicesButton\nuntil DicePicker\ntype DicePicker._cheatInputField 1\nclick DicePicker._dieceCheat'
walk_nine=${walk_one% 1*}$' 9\nclick DicePicker._dieceCheat'
strips=()
if [ "${STRIPS:-1}" != 0 ]; then
  saved=("${moments[@]}")
  moments=()
  strip_frames dialog_open tests/levels/bank "$walk_one"$'\nuntil BankView' 0 12
  strip_frames coin_flight tests/levels/money "$walk_one" 0.4 12
  strip_frames fight_tap tests/levels/bandit "$walk_one"$'\nuntil TapToTime\nwait 0.48\ntap 20 640' 0 16
  strip_frames train_hazard tests/levels/train_killer "$walk_one" 0.4 16
  strip_frames branch_hazard tests/levels/tree_killer "$walk_one" 0.4 16
  strip_frames fine_coins tests/levels/policemen "$walk_one"$'\nuntil TapToTime\nwait 0.5\ntap 360 640' 0.9 12
  strip_frames win tests/levels/win "$walk_nine" 0.4 22
  strips=("${moments[@]}")
  moments=("${saved[@]}")
fi

shoot() {  # name levels script width height
  local script=$3 save
  [ -f "$script" ] || script="tools/screenshots/$3.script"
  save=$(mktemp -u /tmp/dicetrail-shot-XXXXXX.db)
  if [ -f "$saves/$1.db" ]; then cp "$saves/$1.db" "$save"; fi
  "$build/src/dicetrail" --seed 5 --no-analytics --hide-dev --save "$save" --levels "$2" \
    --input "$script" --width "$4" --height "$5" --screenshot "$out/$1-$4x$5.png" > /dev/null \
    2> "$out/$1-$4x$5.log" || true
  rm -f "$save"*
  # A script that stops early still leaves the frame it reached; its log says why.
  if [ -s "$out/$1-$4x$5.log" ]; then echo "$out/$1-$4x$5.png ($(head -c 200 "$out/$1-$4x$5.log"))"
  else rm -f "$out/$1-$4x$5.log"; echo "$out/$1-$4x$5.png"; fi
}
export -f shoot
export build out saves

{
  for size in "${sizes[@]}"; do
    for moment in "${moments[@]}"; do echo "$moment ${size/:/ }"; done
  done
  for moment in "${strips[@]}"; do echo "$moment ${sizes[0]/:/ }"; done
} | xargs -P "$jobs" -L 1 bash -c 'shoot "$@"' _

#!/usr/bin/env bash
# Captures the game's key moments as PNGs under the offscreen driver, at phone sizes:
#   tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
# Each moment is an input script (tools/screenshots/*.script) played on a shipped or sandbox
# level; the frame at the end of the script is written with --screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-screenshots}
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

shoot() {  # name levels script width height
  local save
  save=$(mktemp -u /tmp/dicetrail-shot-XXXXXX.db)
  "$build/src/dicetrail" --seed 5 --no-analytics --save "$save" --levels "$2" --input "tools/screenshots/$3.script" \
    --width "$4" --height "$5" --screenshot "$out/$1-$4x$5.png" > /dev/null
  rm -f "$save"*
  echo "$out/$1-$4x$5.png"
}

for size in "720 1280" "1080 1920" "600 1280"; do
  set -- $size
  shoot menu levels menu "$1" "$2"
  shoot walk levels walk "$1" "$2"
  shoot picker levels picker "$1" "$2"
  shoot fight tests/levels/bandit meter "$1" "$2"
  shoot bank tests/levels/bank dialog "$1" "$2"
  shoot gym tests/levels/gym dialog "$1" "$2"
  shoot barbershop tests/levels/barbershop dialog "$1" "$2"
  shoot boutique tests/levels/boutique dialog "$1" "$2"
  shoot wheel tests/levels/spinner wheel "$1" "$2"
  shoot ticket tests/levels/train_win dialog "$1" "$2"
  shoot hazard tests/levels/train_killer hazard "$1" "$2"
  shoot win tests/levels/win win "$1" "$2"
  shoot lose tests/levels/tree_killer lose "$1" "$2"
done

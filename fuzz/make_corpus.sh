#!/usr/bin/env bash
# Makes the level fuzzer's seed corpus and dictionary from the shipped levels, their prefabs and
# the sandbox levels: OUT/seeds/ holds one file per scene or prefab, OUT/level.dict the keys,
# type names, field names and prefab paths they use.
# Usage: fuzz/make_corpus.sh OUT
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUT" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
mkdir -p "$out/seeds"
rm -f "$out/seeds/"*

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(
  find "$root/levels" "$root/tests/levels" -name '*.json' ! -name build.json -print0 | sort -z)
for f in "${files[@]}"; do
  name="${f#"$root"/}"
  cp "$f" "$out/seeds/${name//\//_}"
done

{
  for word in objects id name parent active position rotation scale components type fields \
    enabled prefab overrides; do
    echo "\"$word\""
  done
  cat "${files[@]}" | grep -oh -E '"_[A-Za-z0-9]+"|"prefabs/[^"]+"' || true
  cat "${files[@]}" | grep -oh -E '"type": *"[A-Za-z0-9]+"' | sed -E 's/.*: *//' || true
  printf '%s\n' null true false '[0, 0, 0]' '-1' '0' '2147483648' '1e39' '""' '{}' '[]'
} | sort -u | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' | awk '{ printf "kw%d=\"%s\"\n", NR, $0 }' \
  > "$out/level.dict"

echo "$(ls "$out/seeds" | wc -l) seeds in $out/seeds, $(wc -l < "$out/level.dict") words in $out/level.dict"

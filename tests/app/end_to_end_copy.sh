#!/usr/bin/env bash
# Starts the real program in a real X server on a tmpfs "card", presses Enter to
# copy, and checks the new run folder's name against the clock and its files
# against the card. Exits 77 (skipped) where a tmpfs cannot be mounted.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tmpfs_card.sh" "" 16m
mkdir -p "$card/DCIM/100TEST" "$work/photos"
for n in 1 2 3 4 5; do
  head -c $((n * 100000)) /dev/urandom > "$card/DCIM/100TEST/IMG_000$n.JPG"
  touch -d "2001-02-0$n 10:20:30" "$card/DCIM/100TEST/IMG_000$n.JPG"
done
head -c 1000 /dev/urandom > "$card/DCIM/100TEST/MVI_0006.MOV"

cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n' "$work/photos" "$card/DCIM/100TEST" > "$work/vellicot.ini"

before=$(date +%s)
cd "$work"
# The run is over when the folder holds all five photos and no temporary file.
"$here/in_program_window.sh" '
  xdotool key Return
  timeout 60 bash -c "until [ \$(find photos -mindepth 2 -name \"IMG_*.JPG\" | wc -l) -eq 5 ] &&
                            [ -z \"\$(find photos -name \".*\")\" ]; do sleep 0.2; done"
  sleep 1
  xdotool key Escape
'
after=$(date +%s)

folders=("$work"/photos/*)
if [ "${#folders[@]}" -ne 1 ]; then echo "expected one run folder, found: ${folders[*]}"; exit 1; fi
name="$(basename "${folders[0]}")"
matched=""
for ((t = before; t <= after; t++)); do
  if [ "$name" = "$(date -d "@$t" +%Y%m%d-%H%M%S)" ]; then matched=yes; fi
done
if [ -z "$matched" ]; then echo "run folder $name is not named after the time of the run"; exit 1; fi
for n in 1 2 3 4 5; do
  original="$card/DCIM/100TEST/IMG_000$n.JPG"
  copy="${folders[0]}/IMG_000$n.JPG"
  cmp "$original" "$copy"
  if [ "$(stat -c %Y "$original")" != "$(stat -c %Y "$copy")" ]; then echo "IMG_000$n.JPG lost its time"; exit 1; fi
done
if [ -e "${folders[0]}/MVI_0006.MOV" ]; then echo "a movie was copied under the *.jpg mask"; exit 1; fi
echo "run folder $name holds the five photos, byte for byte"

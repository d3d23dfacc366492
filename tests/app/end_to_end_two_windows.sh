#!/usr/bin/env bash
# Two real windows copy cards A and B, whose 40 photos of 15 MB have the same
# names, into the same run folder: B starts a moment after A, and every question
# is answered "Don't copy" (Alt+N: B's photos were taken a day before A's, so each
# is another photo to A's of its name). A watcher records each name given in the
# folder: none may be given twice, since a second one replaces a photo that no one
# agreed to replace; each photo there is whole, A's or B's. Exits 77 (skipped)
# where a tmpfs cannot be mounted.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tmpfs_card.sh" "" 1300m
run="$work/photos/run"
mkdir -p "$run"
for side in A B; do
  mkdir -p "$card/$side/DCIM" "$work/$side"
  for n in $(seq -w 1 40); do head -c 15000000 /dev/urandom > "$card/$side/DCIM/IMG_00$n.JPG"; done
  [ "$side" = B ] && touch -d "2026-12-14 10:00" "$card/$side/DCIM/"*.JPG
  cp "$binary" "$work/$side/vellicot"
  printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n[Settings]\nFolderNameFormat=%s\n' \
    "$work/photos" "$card/$side/DCIM" "\"'run'\"" > "$work/$side/vellicot.ini"
done

inotifywait -m -q -e create,moved_to --format '%f' "$run" > "$work/names" &
watcher=$!
trap 'kill $watcher 2>/dev/null || true; cleanup' EXIT
sleep 0.5
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
"$here/on_x_server.sh" 1024x768x24 bash -c '
  set -euo pipefail
  work="$1"; run="$2"
  "$work/A/vellicot" & a=$!
  "$work/B/vellicot" & b=$!
  windowOf() { timeout 30 xdotool search --sync --onlyvisible --pid "$1" | head -n 1; }
  windowA=$(windowOf $a); windowB=$(windowOf $b)
  boxes() { { xdotool search --onlyvisible --pid $a; xdotool search --onlyvisible --pid $b; } 2>/dev/null |
            grep -v -e "^$windowA\$" -e "^$windowB\$" || true; }
  xdotool windowfocus --sync "$windowA" key Return
  sleep 0.2
  xdotool windowfocus --sync "$windowB" key Return
  quiet=0
  for ((step = 0; step < 600 && quiet < 10; step++)); do
    box=$(boxes | head -n 1)
    if [ -n "$box" ]; then
      xdotool windowfocus --sync "$box" key alt+n 2>/dev/null || true
      quiet=0
    elif [ "$(find "$run" -name "IMG_*.JPG" | wc -l)" -eq 40 ] && [ -z "$(find "$run" -name ".vellicot-*")" ]; then
      quiet=$((quiet + 1))
    fi
    sleep 0.2
  done
  for pair in "$a $windowA" "$b $windowB"; do
    set -- $pair
    for ((try = 0; try < 100 && $(kill -0 $1 2>/dev/null && echo 1 || echo 0); try++)); do
      xdotool windowfocus --sync "$2" key Escape 2>/dev/null || true
      sleep 0.3
    done
    wait $1
  done
' _ "$work" "$run"
kill $watcher
wait $watcher 2>/dev/null || true

given="$(grep -v '^\.vellicot-' "$work/names" | sort)"
twice="$(printf '%s\n' "$given" | uniq -d)"
if [ -n "$twice" ]; then echo "names given twice (a photo replaced unasked): $twice"; exit 1; fi
if [ "$(printf '%s\n' "$given" | grep -c .)" -ne 40 ]; then echo "expected 40 names, got: $given"; exit 1; fi
for copy in "$run"/IMG_*.JPG; do
  name="$(basename "$copy")"
  cmp -s "$copy" "$card/A/DCIM/$name" || cmp -s "$copy" "$card/B/DCIM/$name" ||
    { echo "$name is neither card's photo"; exit 1; }
done
echo "two windows gave each of the 40 names once; every photo is whole"

#!/usr/bin/env bash
# Kills the real program (SIGKILL) in the middle of copying a large photo from a
# tmpfs card, then checks that no photo stands half-written under its name, and
# that the photo named before the kill is in the record. With
# a preload library given, the program's disk refuses unnamed files and copies
# take the hidden-temporary route: the killed copy leaves its temporary, and the
# next run in that folder must remove it. Exits 77 (skipped) without root.
set -euo pipefail
binary="$1"
preload="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tmpfs_card.sh" /var/tmp 1200m
mkdir -p "$card/DCIM" "$work/photos"
head -c 300000 /dev/urandom > "$card/DCIM/IMG_0001.JPG"
# Large enough that the copy is caught while it is written. The pattern is quoted
# twice: the settings file strips one pair of quotes.
head -c 1000000000 /dev/urandom > "$card/DCIM/IMG_0002.JPG"

cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n[Settings]\nFolderNameFormat=%s\n' \
  "$work/photos" "$card/DCIM" "\"'run'\"" > "$work/vellicot.ini"
run="$work/photos/run"  # as the program sees it, through the folder it was given
export LD_PRELOAD="$preload"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0:detect_leaks=0"

# Whether the program holds a copy being written into a folder.
cp "$here/copy_in_flight.sh" "$work/copying"

cd "$work"
"$here/on_x_server.sh" 1024x768x24 bash -c '
  set -euo pipefail
  ./vellicot & program=$!
  window=$(timeout 30 xdotool search --sync --name "^Vellicot ver\.0\.11$" | head -n 1)
  xdotool windowfocus --sync "$window"
  xdotool key Return
  # The first photo gets its name on a thread of its own while the second is written:
  # the kill waits for both, or a slow build would catch the first still unnamed.
  timeout 60 bash -c "until [ -e photos/run/IMG_0001.JPG ] && ./copying $PWD/photos/run $program; do sleep 0.01; done"
  # The first photo was named a moment ago and its row goes in at once; the second
  # is still being written (read back as it is written, it is not for long).
  timeout 5 bash -c "until [ \"\$(sqlite3 copies.sqlite \"SELECT count(*) FROM copies\" 2>/dev/null)\" = 1 ]; do sleep 0.02; done"
  ./copying "$PWD/photos/run" "$program" || { echo "the large photo was copied before the kill"; exit 1; }
  kill -KILL "$program"
  wait "$program" || true
'

cmp "$card/DCIM/IMG_0001.JPG" "$run/IMG_0001.JPG"
if [ -e "$run/IMG_0002.JPG" ]; then echo "a half-written photo stands under its name"; exit 1; fi
leftovers="$(find "$run" -mindepth 1 -name '.vellicot-*')"
if [ -z "$preload" ] && [ -n "$leftovers" ]; then echo "an unnamed copy left a file: $leftovers"; exit 1; fi
if [ -n "$preload" ] && [ -z "$leftovers" ]; then echo "the killed copy left no temporary: was it caught?"; exit 1; fi
if [ -n "$(find "$run" -mindepth 1 ! -name 'IMG_0001.JPG' ! -name '.vellicot-*')" ]; then
  echo "unexpected files: $(ls -A "$run")"; exit 1
fi
# The killed run recorded the photo it had named before: the next window
# knows it; the photo it was writing is not recorded.
rows() { sqlite3 "$work/copies.sqlite" "SELECT CAST(path AS TEXT) FROM copies ORDER BY path"; }
if [ "$(rows)" != "DCIM/IMG_0001.JPG" ]; then echo "the record after the kill: $(rows)"; exit 1; fi

# The next run in that folder copies the rest and removes what the killed one left.
rm "$card/DCIM/IMG_0001.JPG"
"$here/in_program_window.sh" '
  xdotool key Return
  timeout 120 bash -c "until [ \"\$(stat -c %s photos/run/IMG_0002.JPG 2>/dev/null)\" = 1000000000 ]; do sleep 0.2; done"
  sleep 1
  xdotool key Escape
'
cmp "$card/DCIM/IMG_0002.JPG" "$run/IMG_0002.JPG"
leftovers="$(find "$run" -mindepth 1 -name '.vellicot-*')"
if [ -n "$leftovers" ]; then echo "the next run left the stale temporary: $leftovers"; exit 1; fi
if [ "$(rows)" != "$(printf 'DCIM/IMG_0001.JPG\nDCIM/IMG_0002.JPG')" ]; then
  echo "the record after the next run: $(rows)"; exit 1
fi
echo "no half-written photo under its name, the photo named before the kill in the record, and nothing left after the next run"

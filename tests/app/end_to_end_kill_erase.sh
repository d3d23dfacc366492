#!/usr/bin/env bash
# Kills the real program (SIGKILL) while it erases from a card the photos it proved
# copied: an exFAT card and an exFAT disk through FUSE, 250 photos of 1 MB copied
# and verified by a run of the same program, whose end asks to clear the card.
# Afterwards each photo is either still on the card, byte for byte, or gone from it
# with its copy whole on the disk; a second erase takes the rest, and the card's
# camera folder stays. Exits 77 (skipped) where loop devices or FUSE are refused.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d -p /var/tmp)"
loops=()
cleanup() {
  umount "$work/card" "$work/photos" 2>/dev/null || true
  for loop in "${loops[@]}"; do losetup -d "$loop" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/card" "$work/photos" "$work/originals"
for disk in card photos; do
  truncate -s 320M "$work/$disk.img"
  mkfs.exfat "$work/$disk.img" > /dev/null
  loop="$(losetup --show -f "$work/$disk.img")" || { echo "skipped: no loop device"; exit 77; }
  loops+=("$loop")
  mount.exfat-fuse -o rw "$loop" "$work/$disk" 2> /dev/null || { echo "skipped: cannot mount exFAT through FUSE"; exit 77; }
done
camera="$work/card/DCIM/100CANON"
mkdir -p "$camera"
for n in $(seq 1001 1250); do head -c 1000000 /dev/urandom > "$work/originals/IMG_$n.JPG"; done
cp "$work"/originals/* "$camera/"
sync -f "$camera"

cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n[Settings]\nFolderNameFormat=%s\n' \
  "$work/photos" "$camera" "\"'run'\"" > "$work/vellicot.ini"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0:detect_leaks=0"
cd "$work"
# The run, then yes to the question that follows it; killed once some photos left
# the card and others have not.
status=0
"$here/in_program_window.sh" '
  question() { xdotool search --onlyvisible --pid $program 2>/dev/null | grep -v -x "$window" | head -n 1; }
  xdotool key Return
  box=""
  for ((wait = 0; wait < 1200; wait++)); do box="$(question || true)"; [ -n "$box" ] && break; sleep 0.1; done
  [ -n "$box" ] || { echo "no question after the run"; exit 1; }
  xdotool windowfocus --sync "$box" key alt+e
  timeout 60 bash -c "until [ \$(ls card/DCIM/100CANON | wc -l) -lt 250 ]; do sleep 0.005; done"
  kill -KILL "$program"
' || status=$?
if [ "$status" != 137 ]; then echo "the steps before the kill failed ($status)"; exit 1; fi

left=0
for photo in "$work"/originals/*; do
  name="${photo##*/}"
  cmp "$photo" "$work/photos/run/$name"
  if [ -e "$camera/$name" ]; then
    cmp "$photo" "$camera/$name"
    left=$((left + 1))
  fi
done
if [ "$left" = 0 ]; then echo "the erase was over before the kill"; exit 1; fi
if [ -n "$(find "$camera" -mindepth 1 ! -name 'IMG_*.JPG')" ]; then echo "other files on the card: $(ls -A "$camera")"; exit 1; fi

# The erase button, and yes: every photo left goes, each proven again.
"$here/in_program_window.sh" '
  xdotool key alt+e
  box=""
  for ((wait = 0; wait < 100; wait++)); do
    box="$(xdotool search --onlyvisible --pid $program 2>/dev/null | grep -v -x "$window" | head -n 1 || true)"
    [ -n "$box" ] && break; sleep 0.1
  done
  xdotool windowfocus --sync "$box" key alt+e
  timeout 60 bash -c "until [ -z \"\$(ls card/DCIM/100CANON)\" ]; do sleep 0.1; done"
  sleep 0.5
  xdotool windowfocus --sync "$window" key Escape
'
if [ ! -d "$camera" ] || [ -n "$(ls -A "$camera")" ]; then echo "the card after the second erase: $(ls -A "$camera")"; exit 1; fi
for photo in "$work"/originals/*; do cmp "$photo" "$work/photos/run/${photo##*/}"; done
echo "killed with $left of 250 photos left on the card, each whole, each gone one's copy whole; the second erase took the rest"

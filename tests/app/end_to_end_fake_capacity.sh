#!/usr/bin/env bash
# Copies 20 photos of 4 MB with the real program onto a fake-capacity exFAT disk
# through FUSE: a 2 GB image whose blocks live on a 48 MB tmpfs, so that writes
# past 48 MB fail on the device, below the file system's daemon. Then mounts the
# disk again and checks that every photo that got its name is whole, with the
# Verify setting given ($2: 1 reads each copy back, 0 does not). Exits 77
# (skipped) where mounts, loop devices or FUSE are refused.
set -euo pipefail
binary="$1"
verify="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tmpfs_card.sh" "" 100m
mkdir -p "$card/DCIM" "$work/backing" "$work/photos"
for n in $(seq -w 1 20); do head -c 4000000 /dev/urandom > "$card/DCIM/IMG_00$n.JPG"; done

loop=""
cleanupDisk() {
  umount "$work/photos" 2>/dev/null || true
  if [ -n "$loop" ]; then losetup -d "$loop" 2>/dev/null || true; fi
  umount "$work/backing" 2>/dev/null || true
  cleanup
}
trap cleanupDisk EXIT
mount -t tmpfs -o size=48m backing "$work/backing" || { echo "skipped: cannot mount a tmpfs"; exit 77; }
truncate -s 2G "$work/backing/disk.img"
mkfs.exfat "$work/backing/disk.img" > /dev/null
loop="$(losetup --show -f "$work/backing/disk.img")" || { echo "skipped: no loop device"; loop=""; exit 77; }
mount.exfat-fuse -o rw "$loop" "$work/photos" 2> /dev/null || { echo "skipped: cannot mount exFAT through FUSE"; exit 77; }

cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n[Settings]\nFolderNameFormat=%s\nVerify=%s\n' \
  "$work/photos" "$card/DCIM" "\"'run'\"" "$verify" > "$work/vellicot.ini"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
cd "$work"
# The run ends in notices, since the disk refuses a photo (and then the final
# sync): each is answered with OK, then the window closes with Esc.
"$here/in_program_window.sh" '
  boxes() { xdotool search --onlyvisible --pid $program 2>/dev/null | grep -v "^$window\$" || true; }
  xdotool key Return
  for ((wait = 0; wait < 600; wait++)); do [ -n "$(boxes)" ] && break; sleep 0.2; done
  while [ -n "$(boxes)" ]; do
    xdotool windowfocus --sync "$(boxes | tail -n 1)" key Return
    sleep 1
  done
  xdotool windowfocus --sync "$window" key Escape
'

umount "$work/photos"
mount.exfat-fuse -o rw "$loop" "$work/photos" 2> /dev/null
named=0
for copy in "$work"/photos/run/IMG_*.JPG; do
  [ -e "$copy" ] || continue
  cmp "$card/DCIM/$(basename "$copy")" "$copy" || { echo "$(basename "$copy") got its name but is not whole"; exit 1; }
  named=$((named + 1))
done
if [ "$named" -eq 0 ] || [ "$named" -ge 20 ]; then
  echo "expected the disk to take some photos and refuse the rest; $named were named"; exit 1
fi
echo "$named of 20 photos got their names on the fake-capacity disk (Verify=$verify), each whole after a remount"

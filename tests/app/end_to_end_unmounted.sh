#!/usr/bin/env bash
# Starts the real program with the destination folder on a tmpfs "USB disk",
# takes the disk away (umount -l, as a desktop does when it is pulled), presses
# Enter to copy and checks that the run made no folder and wrote nothing into the
# empty mount-point folder left on the disk beneath. Exits 77 (skipped) without root.
set -euo pipefail
binary="$1"
work="$(mktemp -d)"
usb="$work/usb"
cleanup() {
  umount "$usb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$usb" "$work/card/DCIM"
if ! mount -t tmpfs -o size=16m USB "$usb" 2>/dev/null; then
  echo "skipped: cannot mount a tmpfs (needs root)"; exit 77
fi
head -c 100000 /dev/urandom > "$work/card/DCIM/IMG_0001.JPG"
cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n' "$usb" "$work/card/DCIM" > "$work/vellicot.ini"
export usb

here="$(cd "$(dirname "$0")" && pwd)"
cd "$work"
# The notice is a second window with the program's title; Enter dismisses it.
"$here/in_program_window.sh" '
  umount -l "$usb"
  xdotool key Return
  timeout 30 bash -c "until [ \$(xdotool search --name \"^Vellicot ver\\.0\\.11\$\" | wc -l) -ge 2 ]; do sleep 0.1; done"
  xdotool key Return
  sleep 0.5
  xdotool key Escape
'
if [ -n "$(ls -A "$usb")" ]; then echo "written under the mount point: $(ls -A "$usb")"; exit 1; fi
echo "no folder made on the disk beneath the unmounted volume"

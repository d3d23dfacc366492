#!/usr/bin/env bash
# Starts the real program on a camera the desktop's gvfs mounted (gvfsd and its FUSE
# mount on the test's private bus, the camera's card a zip through the archive back
# end), as the desktop hands a camera over: its folder on the command line. Enter
# copies; the photos must be the camera's byte for byte, the source must have opened
# in the camera's storage, and the record must know the camera by its host.
set -euo pipefail
binary="$1"
work="$(mktemp -d)"
runtime="$work/runtime"
cleanup() {
  kill "${fuse_daemon:-}" "${daemon:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  umount -l "$runtime/gvfs" 2>/dev/null || true
  # Never into a mount: gvfs's folder is gone or empty by now.
  if ! grep -q " $runtime/gvfs " /proc/self/mountinfo; then rm -rf "$work"; fi
}
trap cleanup EXIT
mkdir -m 700 "$runtime"
mkdir "$runtime/gvfs" "$work/photos" "$work/camera"
export XDG_RUNTIME_DIR="$runtime"
/usr/libexec/gvfsd --no-fuse > /dev/null 2>&1 & daemon=$!
# Asked of the bus: a call to gvfsd's name would start a second gvfsd.
timeout 10 bash -c 'until gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner org.gtk.vfs.Daemon 2>/dev/null | grep -q true; do sleep 0.05; done'
/usr/libexec/gvfsd-fuse "$runtime/gvfs" -f > /dev/null 2>&1 & fuse_daemon=$!
timeout 10 bash -c "until grep -q ' $runtime/gvfs .* fuse.gvfsd-fuse ' /proc/self/mountinfo; do sleep 0.05; done"

mkdir -p "$work/camera/store_00010001/DCIM/100NIKON"
for n in 1 2 3; do head -c $((n * 70000)) /dev/urandom > "$work/camera/store_00010001/DCIM/100NIKON/DSC_000$n.JPG"; done
(cd "$work/camera" && zip -qr "$work/camera.zip" .)
gio mount "archive://$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote("file://" + sys.argv[1], safe=""))' "$work/camera.zip")/" 2> /dev/null
device="$(find "$runtime/gvfs" -mindepth 1 -maxdepth 1 -name 'archive:*' | head -n 1)"
if [ -z "$device" ]; then echo "gvfs mounted no camera"; exit 1; fi

cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\n[Settings]\nAskToErase=0\n' "$work/photos" > "$work/vellicot.ini"
here="$(cd "$(dirname "$0")" && pwd)"
cd "$work"
"$here/in_program_window.sh" '
  sleep 1
  xdotool key Return
  timeout 60 bash -c "until [ \$(find photos -mindepth 2 -name \"DSC_*.JPG\" | wc -l) -eq 3 ] &&
                            [ -z \"\$(find photos -name \".*\")\" ]; do sleep 0.2; done"
  sleep 1
  xdotool key Escape
' "$device"

for n in 1 2 3; do cmp "$work/camera/store_00010001/DCIM/100NIKON/DSC_000$n.JPG" "$work"/photos/*/"DSC_000$n.JPG"; done
opened="$(grep '^LoadFolder=' "$work/vellicot.ini" | cut -d= -f2-)"
if [ "$opened" != "$device/store_00010001/DCIM/100NIKON" ]; then echo "the source opened at $opened"; exit 1; fi
host="${device##*/}"
cards="$(sqlite3 "$work/copies.sqlite" "SELECT DISTINCT CAST(card AS TEXT) FROM copies")"
if [ "$cards" != "serial:archive:host=${host#archive:host=}" ]; then echo "the record knows the camera as: $cards"; exit 1; fi
echo "the camera's photos copied byte for byte, from its storage, recorded as $cards"

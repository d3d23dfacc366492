#!/usr/bin/env bash
# On a private bus (run it through on_private_bus.sh): a window launched without a
# folder takes the name org.vellicot.Vellicot once it has shown, and a later launch
# with a card hands the card over to it and ends.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/card/DCIM/100CANON" "$work/elsewhere"
head -c 1000 /dev/urandom > "$work/card/DCIM/100CANON/IMG_0001.JPG"
cp "$binary" "$work/vellicot"
printf '[PATH]\nLoadFolder=%s\n' "$work/elsewhere" > "$work/vellicot.ini"
cd "$work"
# The open is queued before the call is answered, and the Escape typed after the
# answer comes behind it.
"$here/in_program_window.sh" '
  owner() { dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
              org.freedesktop.DBus.NameHasOwner string:org.vellicot.Vellicot; }
  for wait in $(seq 100); do owner | grep -q "boolean true" && break; sleep 0.1; done
  owner | grep -q "boolean true" || { echo "the window never took the name"; exit 1; }
  timeout 30 ./vellicot "$PWD/card" || { echo "the card was not handed over"; exit 1; }
  xdotool key Escape
'
saved="$(grep '^LoadFolder=' vellicot.ini)"
[ "$saved" = "LoadFolder=$work/card/DCIM/100CANON" ] || { echo "the window opened: $saved"; exit 1; }
echo "a window launched without a folder took the name once shown and opened the card handed over"

#!/usr/bin/env bash
# Starts the real program in a real X server with a settings file and Qt's own
# options on its command line (which never reach Qt), closes it with Esc,
# and checks that the settings it read were written back, its place included.
set -euo pipefail
binary="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$binary" "$work/vellicot"
mkdir -p "$work/photos" "$work/card/DCIM"
settings="$(printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n[Settings]\nFolderNameFormat=yyyy-mm\nPreview=0\nVerify=0\nNewOnly=0\nFilterIndex=0\nByShootingDay=0\nDayStartHour=0\n[Window]\nLeft=40\nTop=50' \
  "$work/photos" "$work/card/DCIM")"
printf '%s\n' "$settings" > "$work/vellicot.ini"
touch -d '2000-01-01' "$work/vellicot.ini"

here="$(cd "$(dirname "$0")" && pwd)"
cd "$work"
# The options are no folder: a notice says so, then the window opens as saved.
"$here/in_program_window.sh" '
  xdotool key Return
  for wait in $(seq 300); do
    opened=$(xdotool search --onlyvisible --pid $program | grep -v "^$window\$" | head -n 1 || true)
    if [ -n "$opened" ]; then break; fi
    sleep 0.1
  done
  xdotool windowfocus --sync "$opened" key Escape
' -geometry 600x400+5+5 -reverse

actual="$(cat "$work/vellicot.ini")"
if [ "$actual" != "$settings" ]; then
  printf 'settings file after closing:\n%s\n---- expected:\n%s\n' "$actual" "$settings"
  exit 1
fi
if [ -z "$(find "$work/vellicot.ini" -newermt '2001-01-01')" ]; then
  echo "the settings file was not written at shutdown"
  exit 1
fi
echo "settings written back as expected"

#!/usr/bin/env bash
# Starts the real program from a folder whose name is not valid UTF-8, with its
# settings file beside it, closes it with Esc, and checks that it read and wrote
# that file (the folder's bytes kept) and made none in the user's configuration.
set -euo pipefail
binary="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
folder="$work/$(printf 'bin\xff\xfe')"
mkdir -p "$folder" "$work/home" "$work/photos"
cp "$binary" "$folder/vellicot"
printf '[PATH]\nSaveFolder=%s\n[Window]\nLeft=40\nTop=50\n' "$work/photos" > "$folder/vellicot.ini"
touch -d '2000-01-01' "$folder/vellicot.ini"

here="$(cd "$(dirname "$0")" && pwd)"
cd "$folder"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$here/in_program_window.sh" 'xdotool key Escape'

if [ -z "$(find "$folder/vellicot.ini" -newermt '2001-01-01')" ]; then
  echo "the settings file beside the program was not written"; exit 1
fi
if ! grep -q "^SaveFolder=$work/photos$" "$folder/vellicot.ini"; then
  echo "the saved folder was not read from beside the program:"; cat "$folder/vellicot.ini"; exit 1
fi
if [ -n "$(find "$work/home" -name vellicot.ini)" ]; then
  echo "settings went to the user's configuration folder"; exit 1
fi
echo "settings kept beside a program in a folder whose name is not UTF-8"

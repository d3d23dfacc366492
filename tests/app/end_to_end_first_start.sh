#!/usr/bin/env bash
# A first start of the real program (no settings file) from a folder of no
# interest: the destination opens at the user's Pictures folder, made when missing,
# wherever xdg-user-dirs puts it (its default is ~/Pictures), and the source at the
# home folder when no card is in. Closed with Esc, the settings name both.
set -euo pipefail
binary="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
here="$(cd "$(dirname "$0")" && pwd)"

first_start() {  # $1: the Pictures folder expected
  rm -rf "$work/home/.config/vellicot"
  # A runtime folder of its own: the devices of other tests' gvfs sessions are not its cards.
  (cd "$work/elsewhere" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
     "$here/in_program_window.sh" 'xdotool key Escape')
  local written="$work/home/.config/vellicot/vellicot.ini"
  if [ ! -d "$1" ]; then echo "no folder $1"; exit 1; fi
  if ! grep -qx "SaveFolder=$1" "$written"; then echo "destination is not $1:"; cat "$written"; exit 1; fi
  if ! grep -qx "LoadFolder=$work/home" "$written"; then echo "source is not the home folder:"; cat "$written"; exit 1; fi
}

mkdir -p "$work/home/.config" "$work/elsewhere"
mkdir -m 0700 "$work/runtime"
cp "$binary" "$work/elsewhere/vellicot"
first_start "$work/home/Pictures"
printf 'XDG_PICTURES_DIR="$HOME/Fotos"\n' > "$work/home/.config/user-dirs.dirs"
first_start "$work/home/Fotos"
echo "a first start opens Pictures and the home folder"

#!/usr/bin/env bash
# Starts the real program twice in a real X server under a window manager (openbox),
# with no saved place: the window's frame, title bar included, must be centred on
# the 1024x768 screen, and so must a message box's. Esc saves the place, and the
# second start puts the frame back there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/photos" "$work/card/DCIM"
head -c 1000 /dev/urandom > "$work/card/DCIM/IMG_0001.JPG"
cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n' "$work/photos" "$work/card/DCIM" > "$work/vellicot.ini"
cd "$work"

"$here/on_x_server.sh" 1024x768x24 bash -c '
  set -euo pipefail
  openbox --config-file /dev/null >/dev/null 2>&1 & manager=$!
  trap "kill $manager" EXIT
  timeout 30 bash -c "until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q \"window id #\"; do kill -0 $manager; sleep 0.1; done"

  # The outer frame of a mapped, managed window: left top width height.
  frameOf() {
    timeout 30 bash -c "until xprop -id $1 _NET_FRAME_EXTENTS | grep -q =; do sleep 0.1; done"
    local sides info
    sides=($(xprop -id "$1" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g"))
    info="$(xwininfo -id "$1")"
    value() { awk -F: -v key="$1" "\$1 ~ key {gsub(/ /, \"\", \$2); print \$2}" <<< "$info"; }
    echo $(( $(value "Absolute upper-left X") - sides[0] )) $(( $(value "Absolute upper-left Y") - sides[2] )) \
         $(( $(value "Width") + sides[0] + sides[1] )) $(( $(value "Height") + sides[2] + sides[3] ))
  }
  expectCentred() {
    local frame=($(frameOf "$2"))
    local left=$(( (1024 - frame[2]) / 2 )) top=$(( (768 - frame[3]) / 2 ))
    if [ "${frame[0]} ${frame[1]}" != "$left $top" ]; then
      echo "$1: frame ${frame[2]}x${frame[3]} at ${frame[0]},${frame[1]}; centred is $left,$top"; exit 1
    fi
    echo "$1: frame ${frame[2]}x${frame[3]} centred at $left,$top"
  }

  ./vellicot & program=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid $program | head -n 1)
  expectCentred "window" "$window"
  # A destination folder taken away: the copy button answers with a box.
  rmdir photos
  xdotool windowfocus --sync "$window" key Return
  box=$(timeout 30 bash -c "until xdotool search --onlyvisible --pid $program | grep -v ^$window\$; do sleep 0.1; done" | head -n 1)
  expectCentred "message box" "$box"
  xdotool windowfocus --sync "$box" key Return
  timeout 30 bash -c "while xdotool search --onlyvisible --pid $program | grep -q ^$box\$; do sleep 0.1; done"
  placed=($(frameOf "$window"))
  xdotool windowfocus --sync "$window" key Escape
  wait $program
  mkdir photos

  saved="$(grep -E "^(Left|Top)=" vellicot.ini | tr "\n" " ")"
  if [ "$saved" != "Left=${placed[0]} Top=${placed[1]} " ]; then
    echo "saved place: $saved; the frame was at ${placed[0]},${placed[1]}"; exit 1
  fi
  ./vellicot & program=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid $program | head -n 1)
  again=($(frameOf "$window"))
  if [ "${again[0]},${again[1]}" != "${placed[0]},${placed[1]}" ]; then
    echo "started again with the frame at ${again[0]},${again[1]}, saved at ${placed[0]},${placed[1]}"; exit 1
  fi
  echo "the saved place puts the frame back at ${again[0]},${again[1]}"
  xdotool windowfocus --sync "$window" key Escape
  wait $program
'

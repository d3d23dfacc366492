#!/usr/bin/env bash
# The real program on a private bus (run it through on_private_bus.sh) with fake
# desktop services, in a real X server:
# - a launch with a card opens its oldest folder of new photos; a copy held up 10 s
#   by a question holds a sleep lock until it ends, then a notification tells its
#   end and the new photos left in the other folder, and its action shows the
#   run's folder in the file manager;
# - a second launch with another card (as a file:// URI) hands it over and ends:
#   the first window comes to the front (under a window manager) and shows it; a
#   short copy there holds a lock and notifies nothing;
# - a launch with a path that is no folder shows a notice and the saved folders.
# The settings file written at Esc shows which folder each window had open.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="$1"
fake="$2"
work="$(mktemp -d)"
trap 'kill $services 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/photos/run" "$work/elsewhere"
for file in a/DCIM/100CANON/IMG_0001.JPG a/DCIM/101CANON/IMG_0002.JPG "b c/DCIM/100NIKON/DSC_0003.JPG"; do
  mkdir -p "$work/$(dirname "$file")"
  head -c 100000 /dev/urandom > "$work/$file"
done
cp "$work/a/DCIM/101CANON/IMG_0002.JPG" "$work/photos/run/IMG_0001.JPG"
# Another photo of that name, taken a day earlier.
touch -d "2026-12-14 10:00" "$work/photos/run/IMG_0001.JPG"
cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n[Settings]\nFolderNameFormat="'"'run'"'"\n' \
  "$work/photos" "$work/elsewhere" > "$work/vellicot.ini"
cd "$work"
"$fake" "$work/sent" clicked-notifications login1 filemanager > "$work/fake.out" &
services=$!
timeout 10 bash -c "until grep -q ready '$work/fake.out'; do sleep 0.1; done"

"$here/on_x_server.sh" 1024x768x24 bash -c '
  set -euo pipefail
  work="$1"
  openbox --config-file /dev/null > openbox.log 2>&1 & manager=$!
  trap "kill $manager 2>/dev/null || { echo openbox had ended:; cat openbox.log; }" EXIT
  timeout 30 bash -c "until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q \"window id #\"; do kill -0 $manager; sleep 0.1; done"
  visible() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
  windowOf() { for wait in $(seq 300); do w=$(visible "$1" | grep -v -x -F "${2:-none}" | head -n 1 || true);
               if [ -n "$w" ]; then echo "$w"; return; fi; sleep 0.1; done; echo "no window of $1" >&2; exit 1; }
  waitFor() { timeout 30 bash -c "until [ \$(grep -c -x -F \"$1\" sent) -ge $2 ]; do sleep 0.1; done" ||
              { echo "never sent $2 x: $1"; cat sent; exit 1; }; }
  saved() { grep "^LoadFolder=" vellicot.ini; }

  ./vellicot "$work/a" & first=$!
  window=$(windowOf $first)
  xdotool windowfocus --sync "$window" key Return
  question=$(windowOf $first "$window")
  waitFor "Inhibit what=sleep who=Vellicot why=写真をコピーしています mode=block" 1
  sleep 10.5
  xdotool windowfocus --sync "$question" key alt+r
  waitFor "Notify app=Vellicot replaces=0 icon=vellicot summary=1個のファイルをコピーしました。 body=ほかのフォルダにも新しい写真があります：101CANON 1個 actions=open,フォルダを開く desktop-entry=vellicot timeout=-1" 1
  waitFor "ShowItems file://$work/photos/run startup=token-1" 1
  waitFor released 1

  # Another window has the focus; the card handed over brings the first to the front.
  ./vellicot & other=$!
  otherWindow=$(windowOf $other)
  timeout 10 bash -c "until [ \$(xdotool getactivewindow) = $otherWindow ]; do sleep 0.1; done" ||
    { echo "the new window did not take the focus"; exit 1; }
  timeout 30 ./vellicot "file://$work/b%20c"
  timeout 10 bash -c "until [ \$(xdotool getactivewindow) = $window ]; do sleep 0.1; done" ||
    { echo "the window the card was handed to did not come to the front"; exit 1; }
  xdotool windowfocus --sync "$otherWindow" key Escape
  wait $other
  xdotool windowfocus --sync "$window" key Return
  waitFor released 2
  xdotool windowfocus --sync "$window" key Escape
  wait $first
  [ "$(saved)" = "LoadFolder=$work/b c/DCIM/100NIKON" ] || { echo "after the hand-over: $(saved)"; exit 1; }
  [ -f "photos/run/DSC_0003.JPG" ] || { echo "the handed-over card was not copied"; exit 1; }
  [ "$(grep -c ^Notify sent)" -eq 1 ] || { echo "a short run was notified:"; cat sent; exit 1; }

  ./vellicot "$work/photos/run/IMG_0002.JPG" & third=$!
  notice=$(windowOf $third)
  xdotool windowfocus --sync "$notice" key Return
  window=$(windowOf $third "$notice")
  xdotool windowfocus --sync "$window" key Escape
  wait $third
  [ "$(saved)" = "LoadFolder=$work/b c/DCIM/100NIKON" ] || { echo "after a bad path: $(saved)"; exit 1; }
' _ "$work"
cmp "$work/a/DCIM/100CANON/IMG_0001.JPG" "$work/photos/run/IMG_0001.JPG"
echo "the card opened, was handed over, copied, announced, and a bad path changed nothing"

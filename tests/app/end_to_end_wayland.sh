#!/usr/bin/env bash
# In a Wayland session (run it through on_weston.sh): with an X server there the
# program's window is an X window through XWayland, which Esc closes, writing the
# settings; without one it is a native Wayland window; and a platform the user
# chose is taken as chosen.
set -euo pipefail
binary="$1"
work="$(mktemp -d)"
trap 'kill $program 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$binary" "$work/vellicot"
touch "$work/vellicot.ini"  # a portable install: the settings stay beside the program
cd "$work"
program=

# A native window tells the compositor its title; the protocol log shows it.
nativeWindow() {
  WAYLAND_DEBUG=client "$@" ./vellicot > native.log 2>&1 & program=$!
  timeout 30 bash -c 'until grep -q "xdg_toplevel@[0-9]*\.set_title(\"Vellicot ver\.0\.11\")" native.log; do
                        kill -0 '$program' || exit 1; sleep 0.1; done' ||
    { echo "no native window ($*):"; tail -n 20 native.log; exit 1; }
  if grep -q "Could not" native.log; then echo "a platform failed on the way ($*):"; grep "Could not" native.log; exit 1; fi
  kill $program; wait $program || true
}

nativeWindow env -u DISPLAY
nativeWindow env QT_QPA_PLATFORM=wayland

WAYLAND_DEBUG=client ./vellicot > x.log 2>&1 & program=$!
window=$(timeout 30 xdotool search --sync --name "^Vellicot ver\.0\.11$" | head -n 1)
# weston gives no X window the focus without a seat: the key is sent to the window.
# xdotool then fails to send the key's release to the window Esc closed.
xdotool key --window "$window" Escape 2>/dev/null || true
timeout 30 bash -c "while kill -0 $program 2>/dev/null; do sleep 0.1; done"
wait $program
if grep -q "xdg_toplevel" x.log; then echo "a Wayland window beside the X one"; exit 1; fi
grep -q "^Left=" vellicot.ini || { echo "Esc wrote no place:"; cat vellicot.ini; exit 1; }
echo "XWayland where there is an X server, a native window where there is none or where asked"

#!/usr/bin/env bash
# Runs a command in a Wayland session of its own: weston's headless back end with
# XWayland, in a runtime folder of its own. The command gets WAYLAND_DISPLAY and
# DISPLAY (XWayland's); it may unset DISPLAY to see a session without X.
set -euo pipefail
runtime="$(mktemp -d)"
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test
weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 --xwayland \
  --log="$runtime/weston.log" >/dev/null 2>&1 &
compositor=$!
trap 'kill $compositor 2>/dev/null; wait $compositor 2>/dev/null; rm -rf "$runtime"' EXIT
timeout 30 bash -c "until grep -q 'xserver listening on display' '$runtime/weston.log'; do sleep 0.1; done" ||
  { echo "weston did not start:"; cat "$runtime/weston.log"; exit 1; }
DISPLAY="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log" | head -n 1)"
export DISPLAY
"$@"

#!/usr/bin/env bash
# Runs a command in an X server of its own (Xvfb), given as its first argument the
# screen, e.g. 1024x768x24.
# - -noreset: a server resets when its last client leaves, and refuses whoever
#   connects meanwhile; a window manager started beside a first short client
#   (xprop) then failed to open the display now and then.
# - -displayfd: the server takes a free display number itself, and is waited for
#   at the end, so that the next test's server never meets this one going away.
set -euo pipefail
screen="$1"
shift
folder="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$folder/display" 2> "$folder/log" &
server=$!
stop() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$folder"
}
trap stop EXIT
timeout 30 bash -c "until grep -q '^[0-9]' '$folder/display'; do kill -0 $server || exit 1; sleep 0.05; done" ||
  { echo "Xvfb did not start:"; cat "$folder/log"; exit 1; }
export DISPLAY=":$(head -n 1 "$folder/display")"
status=0
"$@" || status=$?
exit "$status"

#!/usr/bin/env bash
# Runs ./vellicot of the current folder in a real X server, gives its window the
# keyboard, runs the steps given as the first argument (a shell snippet, typically
# xdotool keys and waits), then waits for the program to end and returns its
# status. Further arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
steps="$1"
shift
"$here/on_x_server.sh" 1024x768x24 bash -c '
  set -euo pipefail
  ./vellicot "${@:2}" & program=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Vellicot ver\.0\.11$" | head -n 1)
  xdotool windowfocus --sync "$window"
  eval "$1"
  timeout 30 bash -c "while kill -0 $program 2>/dev/null; do sleep 0.1; done"
  wait "$program"
' _ "$steps" "$@"

#!/usr/bin/env bash
# The real program with a real dbus-daemon for each bus on a private address, one of
# them stopped (SIGSTOP: its socket still accepts, nothing answers) before the
# program starts ("start") or once a run is under way ("run"). A question holds the
# run 11 s, so that it ends with a notice. The window must show, every photo must be
# copied whole and named, and the program must end within 2 s of Esc: no wait on a
# silent bus, where Qt waits 25 s for each answer.
# Arguments: the program, session|system, start|run.
set -euo pipefail
binary="$1"
bus="$2"
when="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
daemons=()
cleanup() {
  for daemon in "${daemons[@]}"; do kill -CONT "$daemon" 2>/dev/null || true; kill "$daemon" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/card/DCIM" "$work/photos/run"
for n in $(seq -w 1 30); do head -c 200000 /dev/urandom > "$work/card/DCIM/IMG_00$n.JPG"; done
echo "an older photo" > "$work/photos/run/IMG_0001.JPG"
cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\n[Settings]\nFolderNameFormat="%s"\n' \
  "$work/photos" "$work/card/DCIM" "'run'" > "$work/vellicot.ini"
for name in session system; do
  dbus-daemon --session --nofork --address="unix:path=$work/$name" > /dev/null 2>&1 &
  daemons+=($!)
  eval "${name}Daemon=$!"
  timeout 10 bash -c "until [ -S '$work/$name' ]; do sleep 0.05; done"
done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/session" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system"
frozen="$([ "$bus" = session ] && echo "$sessionDaemon" || echo "$systemDaemon")"
[ "$when" = start ] && kill -STOP "$frozen"

cd "$work"
"$here/on_x_server.sh" 1024x768x24 bash -c '
  set -euo pipefail
  frozen="$1"; when="$2"
  ./vellicot & program=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --pid $program | head -n 1) ||
    { echo "no window within 10 s"; exit 1; }
  xdotool windowfocus --sync "$window" key Return
  question=""
  for wait in $(seq 100); do
    question=$(xdotool search --onlyvisible --pid $program | grep -v -x -F "$window" | head -n 1 || true)
    [ -n "$question" ] && break
    sleep 0.1
  done
  [ -n "$question" ] || { echo "the run asked nothing"; exit 1; }
  if [ "$when" = run ]; then sleep 4; kill -STOP "$frozen"; fi
  sleep 7
  xdotool windowfocus --sync "$question" key alt+r
  timeout 30 bash -c "until [ \$(ls photos/run | wc -l) -ge 30 ]; do sleep 0.1; done" ||
    { echo "not every photo was named"; ls photos/run; exit 1; }
  sleep 1  # the run ends: its final sync, the record, the notice
  xdotool windowfocus --sync "$window" key Escape
  start=$(date +%s%N)
  while kill -0 $program 2>/dev/null; do
    [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 2000 ] || { echo "still running 2 s after Esc"; kill -9 $program; exit 1; }
    sleep 0.05
  done
  wait $program
' _ "$frozen" "$when"
for photo in card/DCIM/*.JPG; do
  name="$(basename "$photo")"
  cmp "$photo" "photos/run/$name"
done
echo "with the $bus bus stopped at the $when: the window showed, 30 photos were copied whole, Esc ended it at once"

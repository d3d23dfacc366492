#!/usr/bin/env bash
# Kills the real program (SIGKILL) while it copies a large photo from a tmpfs card
# onto two disks at once, the destination and a backup on a tmpfs of its own (room
# for the photo twice, as a copy that replaces a file needs): no photo stands
# half-written under its name on either disk, no copy is recorded that is not whole
# on its disk, and the next run completes both disks.
# Exits 77 (skipped) without root.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/tmpfs_card.sh" /var/tmp 1200m
backup="$work/backup"
mkdir -p "$card/DCIM" "$work/photos" "$backup"
mount -t tmpfs -o size=2500m BACKUP "$backup" || { echo "skipped: cannot mount the backup disk"; exit 77; }
trap 'umount "$backup" 2>/dev/null || true; cleanup' EXIT
head -c 300000 /dev/urandom > "$card/DCIM/IMG_0001.JPG"
head -c 1000000000 /dev/urandom > "$card/DCIM/IMG_0002.JPG"

cp "$binary" "$work/vellicot"
printf '[PATH]\nSaveFolder=%s\nLoadFolder=%s\nBackupFolder=%s\n[Settings]\nFolderNameFormat=%s\nBackup=1\n' \
  "$work/photos" "$card/DCIM" "$backup" "\"'run'\"" > "$work/vellicot.ini"
run="$work/photos/run"
backupRun="$backup/run"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0:detect_leaks=0"

# Whether the program holds a copy being written into a folder.
cp "$here/copy_in_flight.sh" "$work/copying"

cd "$work"
# The steps end by killing the program: its status is that of SIGKILL, or a step failed.
status=0
"$here/in_program_window.sh" '
  xdotool key Return
  # The first photo named on both disks, the second being written into both: killed
  # at once, as a copy of it now takes well under a second here.
  timeout 60 bash -c "until [ -e photos/run/IMG_0001.JPG ] && [ -e backup/run/IMG_0001.JPG ] &&
    ./copying $PWD/photos/run $program && ./copying $PWD/backup/run $program; do sleep 0.01; done"
  ./copying "$PWD/photos/run" "$program" || { echo "the large photo was copied before the kill"; exit 1; }
  kill -KILL "$program"
' || status=$?
if [ "$status" != 137 ]; then echo "the steps before the kill failed ($status)"; exit 1; fi

# The main copy of the large photo was being written or read back at the kill; its
# backup, on a faster disk, may have been read back and named by then, but whole.
for folder in "$run" "$backupRun"; do
  cmp "$card/DCIM/IMG_0001.JPG" "$folder/IMG_0001.JPG"
  if [ -e "$folder/IMG_0002.JPG" ] && ! cmp -s "$card/DCIM/IMG_0002.JPG" "$folder/IMG_0002.JPG"; then
    echo "a half-written photo stands under its name in $folder"; exit 1
  fi
  if [ -n "$(find "$folder" -mindepth 1 ! -name 'IMG_0001.JPG' ! -name 'IMG_0002.JPG')" ]; then
    echo "unexpected files in $folder: $(ls -A "$folder")"; exit 1
  fi
done
if [ -e "$run/IMG_0002.JPG" ]; then echo "the large photo was named on the main disk before the kill"; exit 1; fi
rows() { sqlite3 "$work/copies.sqlite" "SELECT CAST(path AS TEXT) || ' ' || backup FROM copies ORDER BY path, backup"; }
# The record may miss the last second's copies (the run's promise, which the
# one-disk kill test holds it to), never holds one that is not whole on its disk.
while read -r row; do
  case "$row" in
    "DCIM/IMG_0001.JPG 0" | "DCIM/IMG_0001.JPG 1") ;;
    "DCIM/IMG_0002.JPG 1") cmp -s "$card/DCIM/IMG_0002.JPG" "$backupRun/IMG_0002.JPG" || { echo "recorded, not whole: $row"; exit 1; } ;;
    "") ;;
    *) echo "the record after the kill: $(rows)"; exit 1 ;;
  esac
done <<< "$(rows)"

# The next run copies the rest onto both disks: the missing copy alone where the
# other was recorded before the kill. A copy named and not yet recorded is met as
# the same photo at its place, and asked about: replacing it loses nothing.
cat > "$work/completing" <<'SCRIPT'
#!/usr/bin/env bash
# Until the large photo is whole on both disks, answers yes to each box of the program.
program="$1"; window="$2"
whole() { [ "$(stat -c %s "$1" 2>/dev/null)" = 1000000000 ]; }
until whole photos/run/IMG_0002.JPG && whole backup/run/IMG_0002.JPG; do
  box=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | grep -v -x "$window" | head -n 1 || true)
  if [ -n "$box" ]; then xdotool windowfocus --sync "$box" key alt+y 2>/dev/null || true; fi
  sleep 0.2
done
SCRIPT
chmod +x "$work/completing"
"$here/in_program_window.sh" '
  xdotool key Return
  timeout 120 ./completing $program $window
  sleep 1
  xdotool key Escape
'
cmp "$card/DCIM/IMG_0002.JPG" "$run/IMG_0002.JPG"
cmp "$card/DCIM/IMG_0002.JPG" "$backupRun/IMG_0002.JPG"
expected="$(printf 'DCIM/IMG_0001.JPG 0\nDCIM/IMG_0001.JPG 1\nDCIM/IMG_0002.JPG 0\nDCIM/IMG_0002.JPG 1')"
if [ "$(rows)" != "$expected" ]; then echo "the record after the next run: $(rows)"; exit 1; fi
echo "no half-written photo under its name on either disk, the photo named before the kill recorded on both, and both completed by the next run"

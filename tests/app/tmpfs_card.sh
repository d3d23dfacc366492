# Sourced by the end-to-end tests: a work folder in the folder given ($1, default
# the system's), and a tmpfs "card" of the given size ($2) under /media, both
# removed when the test ends. Exits 77 (skipped) where a tmpfs cannot be mounted.
work="$(mktemp -d -p "${1:-${TMPDIR:-/tmp}}")"
card=""
cleanup() {
  if [ -n "$card" ]; then umount "$card" 2>/dev/null || true; rmdir "$card" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p /media 2>/dev/null || true
card="$(mktemp -d -p /media vellicot-e2e-XXXXXX 2>/dev/null)" || { echo "skipped: cannot make a card folder under /media"; exit 77; }
if ! mount -t tmpfs -o "size=$2" CARD "$card" 2>/dev/null; then
  echo "skipped: cannot mount a tmpfs (needs root)"; exit 77
fi

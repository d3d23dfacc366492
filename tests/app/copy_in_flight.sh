#!/usr/bin/env bash
# Whether the program (pid $2) holds a copy being written into the folder $1, past
# its first megabyte: a hidden temporary there, or a descriptor of a file without a
# name there. Used by the tests that kill the program in the middle of a copy.
run="$1"; program="$2"
if [ -n "$(find "$run" -maxdepth 1 -name '.vellicot-*' -size +1M 2>/dev/null)" ]; then exit 0; fi
for fd in /proc/"$program"/fd/*; do
  case "$(readlink "$fd" 2>/dev/null)" in
    "$run"/\#*) [ "$(stat -L -c %s "$fd" 2>/dev/null || echo 0)" -gt 1000000 ] && exit 0 ;;
  esac
done
exit 1

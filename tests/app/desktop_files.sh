#!/usr/bin/env bash
# The menu entry and the AppStream metadata pass their validators without a single
# remark (error, warning, hint, or a pedantic note).
set -uo pipefail
data="$1"
status=0
remarks="$(desktop-file-validate "$data/vellicot.desktop" 2>&1)" || status=1
if [ -n "$remarks" ]; then echo "$remarks"; status=1; fi
remarks="$(appstreamcli validate --pedantic --no-net "$data/org.vellicot.vellicot.metainfo.xml" 2>&1)" || status=1
if [ "$(printf '%s\n' "$remarks" | grep -v '^$')" != "✔ Validation was successful." ]; then echo "$remarks"; status=1; fi
exit "$status"

#!/usr/bin/env bash
# Runs a command on a private session bus of its own, which stands in for the
# system bus too (where systemd-logind would be).
set -euo pipefail
exec dbus-run-session -- bash -c 'export DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"; exec "$@"' _ "$@"

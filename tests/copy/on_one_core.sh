#!/bin/sh
# Runs a command held to the first core this process may run on.
allowed=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
first=${allowed%%[,-]*}
exec taskset -c "$first" "$@"

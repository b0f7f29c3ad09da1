#!/bin/sh
# Runs a command under a D-Bus session bus and a runtime folder of its own, so
# that the accessibility bus it starts never meets another test's.
dir=$(mktemp -d) || exit 1
chmod 700 "$dir"
XDG_RUNTIME_DIR="$dir" dbus-run-session -- "$@"
status=$?
rm -rf "$dir"
exit $status

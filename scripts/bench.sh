#!/usr/bin/env bash
# Builds the benchmarks and runs them all (or those whose names match $1).
# Benchmarks measure an optimised build, kept apart from the test build.
export TARVO_BUILD_DIR="${TARVO_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-release}"
source "$(dirname "$0")/common.sh"
install_missing "${BENCH_PACKAGES[@]}"
build -DTARVO_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
status=0
for b in "$BUILD_DIR"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    if [ $# -gt 0 ] && [[ "$(basename "$b")" != *"$1"* ]]; then continue; fi
    echo "== $(basename "$b")"
    # Each under a D-Bus session bus of its own, for the players the bridge reaches.
    QT_QPA_PLATFORM=offscreen dbus-run-session -- "$b" --benchmark_counters_tabular=true || status=1
done
exit $status

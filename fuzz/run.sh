#!/usr/bin/env bash
# Builds the resource plug-in's fuzzers with clang (in build-fuzz) and runs
# each for the given number of seconds (default 300), starting from the seed
# corpus in fuzz/corpus. New inputs go to build-fuzz/corpus, crashes to
# build-fuzz/crashes. Extra arguments go to every fuzzer.
#   fuzz/run.sh [seconds] [libFuzzer options...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-300}"
shift || true

export CCACHE_BASEDIR="$ROOT"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVO_BUILD_FUZZ=ON -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF >/dev/null
ninja -C "$BUILD" fuzzers

status=0
for name in mpeg wave module avi path tag_reader; do
    mkdir -p "$BUILD/corpus/$name" "$BUILD/crashes/$name"
    echo "== fuzz_$name for ${SECONDS_EACH}s"
    "$BUILD/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -max_len=8192 -timeout=10 \
        -artifact_prefix="$BUILD/crashes/$name/" -print_final_stats=1 "$@" \
        "$BUILD/corpus/$name" "$ROOT/fuzz/corpus/$name" || status=1
done
exit $status

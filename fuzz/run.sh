#!/usr/bin/env bash
# Builds the fuzzers with clang (in build-fuzz), runs the codecs' table tests
# against the instrumented codecs, then runs each fuzzer for the given number
# of seconds (default 300; 0 for no time limit, with -runs=N instead),
# starting from the seed corpus in fuzz/corpus. New inputs go to
# build-fuzz/corpus, crashes to build-fuzz/crashes, each fuzzer's output to
# build-fuzz/logs. Extra arguments go to every fuzzer.
#   fuzz/run.sh [seconds] [libFuzzer options...]
# TARVO_FUZZERS picks some of them ("ini pls"); TARVO_FUZZ_PARALLEL runs
# that many at a time (default 1).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARVO_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-300}"
shift || true
PARALLEL="${TARVO_FUZZ_PARALLEL:-1}"
FUZZERS=(
    mpeg
    wave
    module
    avi
    path
    ini
    m3u
    pls
    id3
    display_name
    tag_reader
    flac
    ogg
    mp4
    asf
    adts
    wavpack
    ape
    aiff
    musepack
    tta
    openmpt
    matroska
    caf
    ac3
    dts
    amr
    dsf
    dff
    ts
    midi
    container_tags
    tag_writer
    bridge_input
)
if [ -n "${TARVO_FUZZERS:-}" ]; then
    read -ra FUZZERS <<<"$TARVO_FUZZERS"
fi
# The inputs are small: a short quarantine still catches a use after free
# and keeps the allocator from touching fresh pages on every run. Recording
# one frame per allocation instead of thirty halves the time of a run; to
# see where a reported block was allocated and freed, replay the input with
# ASAN_OPTIONS= (build-fuzz/fuzz/fuzz_<name> <input>).
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=1}"

export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVO_BUILD_FUZZ=ON -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF >/dev/null
ninja -C "$BUILD" fuzzers

echo "== codec tables under the sanitizers"
"$BUILD/fuzz/codec_tests" --gtest_brief=1

run_one() {
    local name=$1
    mkdir -p "$BUILD/corpus/$name" "$BUILD/crashes/$name"
    "$BUILD/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -max_len=8192 -timeout=1 \
        -artifact_prefix="$BUILD/crashes/$name/" -print_final_stats=1 "${@:2}" \
        "$BUILD/corpus/$name" "$ROOT/fuzz/corpus/$name" >"$BUILD/logs/$name.log" 2>&1
}

mkdir -p "$BUILD/logs"
declare -A pid_of
for name in "${FUZZERS[@]}"; do
    # fuzz_tag_reader and fuzz_tag_writer need TagLib's source, which the build may not get.
    if [ ! -x "$BUILD/fuzz/fuzz_$name" ]; then
        echo "== fuzz_$name was not built (see the configure warning): skipped"
        continue
    fi
    while (($(jobs -rp | wc -l) >= PARALLEL)); do
        sleep 0.2
    done
    run_one "$name" "$@" &
    pid_of[$name]=$!
done

status=0
for name in "${FUZZERS[@]}"; do
    [ -n "${pid_of[$name]:-}" ] || continue
    log="$BUILD/logs/$name.log"
    if wait "${pid_of[$name]}"; then
        # "Done 1000000 runs in 1234 second(s)"; with -fork=N the last line
        # of the jobs' total, "#1000000: cov: ... exec/s 800 ... time: 1234s".
        done_line=$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1)
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        if [ -z "$done_line" ]; then
            done_line=$(grep -E '^#[0-9]+: ' "$log" | tail -n 1 |
                sed -E 's/^#([0-9]+):.* exec\/s ([0-9]+).* time: ([0-9]+)s.*/Done \1 runs in \3 second(s)/')
            rate=$(grep -E '^#[0-9]+: ' "$log" | tail -n 1 | sed -E 's/.* exec\/s ([0-9]+).*/\1/')
        fi
        echo "== fuzz_$name: ${done_line:-done}, ${rate:-?} exec/s, clean"
    else
        status=1
        echo "== fuzz_$name FAILED (inputs kept in $BUILD/crashes/$name):"
        tail -n 60 "$log"
    fi
done
exit $status

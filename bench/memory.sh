#!/usr/bin/env bash
# Resident memory of the real program with a long list: tarvo starts from a
# program folder whose settings reopen a saved playlist of N existing (empty)
# files, on the offscreen platform. Once the program has gone idle (the list
# is in), its resident memory and its peak are read from /proc.
#
#   bench/memory.sh               # 100,000 and 1,000,000 entries
#   bench/memory.sh 250000        # other sizes
#
# The files are made once under ${TMPDIR:-/tmp}/tarvo-bench/N (the window
# benchmarks use the same library).
set -euo pipefail
export TARVO_BUILD_DIR="${TARVO_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-release}"
source "$(dirname "$0")/../scripts/common.sh"
install_missing "${BENCH_PACKAGES[@]}"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target tarvo resource >/dev/null

sizes=("$@")
((${#sizes[@]})) || sizes=(100000 1000000)

# Track i of a library: ten tracks to an album, ten albums to an artist.
library() {
    local n=$1 root="${TMPDIR:-/tmp}/tarvo-bench/$1"
    if [ ! -f "$root/complete" ]; then
        awk -v n="$n" -v r="$root" 'BEGIN {
            for (i = 0; i < n; i += 10) printf "%s/Artist_%05d/Album_%d\n", r, int(i / 100), int(i / 10) % 10 }' |
            xargs -d '\n' mkdir -p
        awk -v n="$n" -v r="$root" 'BEGIN {
            for (i = 0; i < n; ++i) printf "%s/Artist_%05d/Album_%d/%07d_Track_Name.mp3\n", r, int(i / 100), int(i / 10) % 10, i }' |
            xargs -d '\n' touch
        touch "$root/complete"
    fi
    # The playlist lists them in a scrambled order, as the benchmarks do.
    awk -v n="$n" -v r="$root" 'BEGIN {
        for (k = 0; k < n; ++k) { i = (k * 7919) % n
            printf "%s/Artist_%05d/Album_%d/%07d_Track_Name.mp3\r\n", r, int(i / 100), int(i / 10) % 10, i } }'
}

# Processor time the process has used so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

kb() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status"; }

printf '%-10s %12s %12s\n' entries rss_mb peak_mb
for n in "${sizes[@]}"; do
    folder="$(mktemp -d)"
    cp "$BUILD_DIR/bin/tarvo" "$folder/"
    mkdir -p "$folder/plugins" "$folder/Playlists"
    cp "$BUILD_DIR/bin/plugins/resource.tvr" "$folder/plugins/"
    library "$n" >"$folder/Playlists/Big.m3u"
    printf '[Settings]\r\nPlaylistMode=0\r\nplaylist_name=Big\r\n' >"$folder/tarvo.ini"
    QT_QPA_PLATFORM=offscreen "$folder/tarvo" >/dev/null 2>&1 &
    pid=$!
    # Idle: hardly any processor time (timers aside) for three seconds running.
    last=0 still=0
    while ((still < 3)); do
        sleep 1
        now=$(cpu_ticks "$pid")
        if ((now - last < 5)); then still=$((still + 1)); else still=0; fi
        last=$now
    done
    rss=$(kb "$pid" VmRSS) peak=$(kb "$pid" VmHWM)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$folder"
    awk -v n="$n" -v r="$rss" -v p="$peak" 'BEGIN { printf "%-10s %12.1f %12.1f\n", n, r / 1024, p / 1024 }'
done

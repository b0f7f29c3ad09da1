#!/usr/bin/env bash
# Resident memory of the real program with a long list, and how long its end
# takes. tarvo starts from a program folder whose settings reopen a saved
# playlist of N existing (empty) files. Once it is idle (the list in and
# checked), its resident memory and its peak are read from /proc: "restored".
#
# Under a virtual X server (Xvfb and xdotool) a session of commands follows,
# given as a user gives them, through the keyboard: two shuffles, a sort each
# way, Select All, a keystroke that matches nothing in each search mode (the
# search type button pressed from the search box), in mode 2 a filter that
# keeps about half the list, Select All and Delete on it, the filter cleared,
# one more keystroke that matches nothing, back to mode 0. The memory is read
# again once the program is idle: "session". Exit (Ctrl+X) then ends it:
# "exit_ms" is the time from the key to the end of the process. Without a
# virtual X server the program runs offscreen, and SIGTERM, which ends it as
# Exit does, stands in for the key.
#
#   bench/memory.sh               # 1,000,000 and 3,000,000 entries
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
((${#sizes[@]})) || sizes=(1000000 3000000)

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

# Idle: hardly any processor time (timers aside) for $2 half seconds running.
wait_idle() {
    local pid=$1 quiet=${2:-2} last still=0 now
    last=$(cpu_ticks "$pid")
    while ((still < quiet)); do
        sleep 0.5
        now=$(cpu_ticks "$pid")
        if ((now - last < 3)); then still=$((still + 1)); else still=0; fi
        last=$now
    done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

virtual_x=""
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    display=":$((120 + RANDOM % 60))"
    Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    sleep 1
    kill -0 "$xvfb" 2>/dev/null && virtual_x=$display
fi

# The session's keys, each given once the program is idle again.
keys() {
    local pid=$1
    shift
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        wait_idle "$pid" 2
    done
}

session() {
    local pid=$1 window
    window=$(xdotool search --sync --onlyvisible --name '^Tarvo v3.6 Plena$' | head -n1)
    xdotool windowfocus --sync "$window"
    keys "$pid" ctrl+shift+r ctrl+shift+r ctrl+shift+a ctrl+shift+d ctrl+a
    # Search mode 0, 1 and 2 in turn: Ctrl+E goes to the search box, Tab
    # from there to the search type button, Space presses it.
    keys "$pid" ctrl+e z q BackSpace BackSpace Tab space
    keys "$pid" ctrl+e z q BackSpace BackSpace Tab space
    # In mode 2: a filter that keeps the names holding a 1, about half;
    # Tab twice reaches the list, whose rows go.
    keys "$pid" ctrl+e 1 Tab Tab ctrl+a Delete
    keys "$pid" ctrl+e BackSpace z q BackSpace BackSpace Tab space
}

printf '%-10s %12s %12s %12s %12s %10s\n' entries rss_mb peak_mb session_mb session_peak exit_ms
for n in "${sizes[@]}"; do
    folder="$(mktemp -d)"
    cp "$BUILD_DIR/bin/tarvo" "$folder/"
    mkdir -p "$folder/plugins" "$folder/Playlists"
    cp "$BUILD_DIR/bin/plugins/resource.tvr" "$folder/plugins/"
    library "$n" >"$folder/Playlists/Big.m3u"
    printf '[Settings]\r\nPlaylistMode=0\r\nplaylist_name=Big\r\n' >"$folder/tarvo.ini"
    if [ -n "$virtual_x" ]; then
        DISPLAY="$virtual_x" QT_QPA_PLATFORM=xcb "$folder/tarvo" >/dev/null 2>&1 &
    else
        QT_QPA_PLATFORM=offscreen "$folder/tarvo" >/dev/null 2>&1 &
    fi
    pid=$!
    wait_idle "$pid" 6
    rss=$(kb "$pid" VmRSS) peak=$(kb "$pid" VmHWM)
    session_rss=0 session_peak=0
    if [ -n "$virtual_x" ]; then
        DISPLAY="$virtual_x" session "$pid"
        wait_idle "$pid" 6
        session_rss=$(kb "$pid" VmRSS) session_peak=$(kb "$pid" VmHWM)
        start=$(now_ms)
        DISPLAY="$virtual_x" xdotool key --clearmodifiers ctrl+x
    else
        start=$(now_ms)
        kill -TERM "$pid"
    fi
    wait "$pid" 2>/dev/null || true
    ended=$(now_ms)
    rm -rf "$folder"
    awk -v n="$n" -v r="$rss" -v p="$peak" -v s="$session_rss" -v sp="$session_peak" -v e="$((ended - start))" \
        'BEGIN { printf "%-10s %12.1f %12.1f %12.1f %12.1f %10d\n", n, r / 1024, p / 1024, s / 1024, sp / 1024, e }'
done

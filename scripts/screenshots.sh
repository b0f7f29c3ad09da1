#!/usr/bin/env bash
# Takes the README's screenshots under a virtual X server:
#   docs/screenshots/main-window.png, options.png and about.png.
# Usage: scripts/screenshots.sh [build-dir]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
OUT="$ROOT/docs/screenshots"
mkdir -p "$OUT"
command -v Xvfb >/dev/null || { echo "needs Xvfb (apt-get install xvfb)"; exit 1; }
command -v import >/dev/null || { echo "needs ImageMagick (apt-get install imagemagick)"; exit 1; }
command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install xdotool)"; exit 1; }

DISPLAY_NUM=":$((90 + RANDOM % 9))"
Xvfb "$DISPLAY_NUM" -screen 0 1024x768x24 >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT
sleep 1

# A scratch program folder so the shot shows a fresh start with a few entries.
WORK="$(mktemp -d)"
cp "$BUILD/bin/tarvo" "$WORK/"
mkdir -p "$WORK/plugins" "$WORK/Playlists" "$WORK/music"
cp "$BUILD/bin/plugins/resource.tvr" "$WORK/plugins/"
for n in "01_Opening_Theme" "02_Night.Drive" "03_The_Long_Road_(Live)" "04_Harbour_Lights" \
         "05_Coda%20Reprise"; do
    : > "$WORK/music/$n.mp3"
    echo "$WORK/music/$n.mp3" >> "$WORK/Playlists/Evening.m3u"
done
printf '[Settings]\r\nPlaylistMode=0\r\nplaylist_name=Evening\r\nLastDir=%s/music/\r\n' "$WORK" > "$WORK/tarvo.ini"

export DISPLAY="$DISPLAY_NUM"
"$WORK/tarvo" >/dev/null 2>&1 &
APP=$!
trap 'kill $APP 2>/dev/null || true; kill $XVFB 2>/dev/null || true; rm -rf "$WORK"' EXIT
sleep 3

# Finds the visible window titled $1, waiting for it to appear.
find_window() {
    local id=""
    for _ in $(seq 30); do
        id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)" && [ -n "$id" ] && break
        sleep 0.2
    done
    [ -n "$id" ] || { echo "window '$1' did not appear" >&2; exit 1; }
    echo "$id"
}

# Shoots the window titled $1 into $2 and closes it.
shoot_window() {
    local id
    id="$(find_window "$1")"
    sleep 1
    import -window "$id" "$OUT/$2"
    xdotool windowclose "$id" 2>/dev/null || xdotool windowunmap "$id"
    sleep 0.5
}

MAIN="$(find_window "Tarvo v3.6 Plena")"
import -window "$MAIN" "$OUT/main-window.png"

# Options: the round button at the left of the command row.
xdotool mousemove --window "$MAIN" 508 270 click 1
shoot_window "Tarvo Options" options.png

# About: the caption strip's About picture; the star field needs a moment to fill.
xdotool mousemove --window "$MAIN" 306 35 click 1
sleep 2
shoot_window "About Tarvo v3.6 Plena" about.png

echo "written: $OUT/main-window.png $OUT/options.png $OUT/about.png"

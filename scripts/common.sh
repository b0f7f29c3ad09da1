# Shared by the set-up scripts: installs what is missing and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TARVO_BUILD_DIR:-$ROOT/build}"

# What building Tarvo and running it need (scripts/run.sh): the compilers and
# build tools, Qt with its X11 and Wayland platform plug-ins, the libraries
# the program and its plug-in link, and a font.
PACKAGES=(build-essential cmake ninja-build ccache pkg-config qt6-base-dev qt6-qpa-plugins qt6-wayland
          libgl-dev libasound2-dev libblkid-dev libtag1-dev libopenmpt-dev zlib1g-dev fonts-dejavu-core)
# What making the Debian package adds (scripts/package.sh).
PACKAGE_PACKAGES=(dpkg-dev file)
# What the benchmarks add (scripts/bench.sh): their library, and the test
# libraries a build with tests configured needs; each runs under a session bus.
BENCH_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev dbus dbus-daemon)
# What the tests add (scripts/test.sh): the test libraries; dbus, which runs
# a session bus for the bridge's tests, and the real players they drive
# (headless): audacious, qmmp, mplayer, mpv (with mpv-mpris), VLC (its player
# and base plug-ins only) and rhythmbox (on Xvfb, playing to GStreamer's fake
# audio sink of gstreamer1.0-plugins-bad); the taggers whose files the tag
# tests read, the encoders (and mkvmerge) that make the length tests' files;
# the FAT and exFAT tools the removable media tests make and mount file
# systems with, and xorriso for discs; the desktop's validators, lintian and
# the package tools, which the installed tree's and the package's tests run;
# an X server, the accessibility bus, the X window lister and xdotool (which
# presses keys) for the tests of the real program on a display, with the
# Adwaita style whose light and dark palettes the contrast test reads; clang
# and its fuzzing runtime for the fuzzers.
TEST_PACKAGES=("${BENCH_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
               audacious qmmp mpv mpv-mpris mplayer vlc-bin vlc-plugin-base rhythmbox gstreamer1.0-plugins-bad
               eyed3 id3v2 ffmpeg lame flac vorbis-tools opus-tools wavpack sox python3-mutagen mkvtoolnix
               dosfstools fusefat exfatprogs exfat-fuse xorriso
               desktop-file-utils appstream shared-mime-info lintian
               xvfb at-spi2-core x11-utils xdotool adwaita-qt6 clang libclang-rt-14-dev)
# What building TagLib from Debian's source for the tag reader's fuzzer needs.
TAGLIB_SOURCE_PACKAGES=(dpkg-dev libutfcpp-dev)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

build() {
    export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}

# Shared by the set-up scripts: installs what is missing and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TARVO_BUILD_DIR:-$ROOT/build}"

# dbus runs a session bus for the bridge's tests; audacious, qmmp, mplayer, mpv (with
# mpv-mpris), VLC (its player and base plug-ins only) and rhythmbox (on Xvfb,
# playing to GStreamer's fake audio sink of gstreamer1.0-plugins-bad) are the
# real players they drive (headless).
PACKAGES=(build-essential cmake ninja-build ccache pkg-config qt6-base-dev libgl-dev
          libasound2-dev libblkid-dev libtag1-dev libopenmpt-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core dosfstools fusefat desktop-file-utils appstream shared-mime-info
          dpkg-dev file dbus dbus-daemon audacious qmmp mpv mpv-mpris mplayer vlc-bin vlc-plugin-base rhythmbox gstreamer1.0-plugins-bad xorriso clang libclang-rt-14-dev)
# The taggers whose files the tag tests read, the encoders (and mkvmerge) that make the
# length tests' files, the exFAT tools the removable media tests make and
# mount a card's file system with; lintian, which the package test runs; an X
# server and the accessibility bus for the screen reader's test
# (scripts/test.sh).
TEST_PACKAGES=(eyed3 id3v2 ffmpeg lame flac vorbis-tools opus-tools wavpack sox python3-mutagen mkvtoolnix
               exfatprogs exfat-fuse lintian xvfb at-spi2-core)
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

#!/usr/bin/env bash
# Installs what is missing, builds Tarvo with its tests and runs every test.
source "$(dirname "$0")/common.sh"
# The tag tests make their files with the taggers people use.
install_missing eyed3 id3v2 ffmpeg
build -DTARVO_BUILD_TESTS=ON
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --output-on-failure --timeout 600 "$@"

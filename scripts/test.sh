#!/usr/bin/env bash
# Installs what is missing, builds Tarvo with its tests and runs every test.
source "$(dirname "$0")/common.sh"
install_missing "${TEST_PACKAGES[@]}"
build -DTARVO_BUILD_TESTS=ON
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --output-on-failure --timeout 600 "$@"

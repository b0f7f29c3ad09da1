#!/usr/bin/env bash
# Installs what is missing, builds Tarvo and starts it.
source "$(dirname "$0")/common.sh"
install_missing
build -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF
exec "$BUILD_DIR/bin/tarvo"

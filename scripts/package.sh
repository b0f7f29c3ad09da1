#!/usr/bin/env bash
# Installs what is missing, builds Tarvo and makes its Debian
# package (build-package/tarvo_<version>_<arch>.deb).
source "$(dirname "$0")/common.sh"
install_missing "${PACKAGE_PACKAGES[@]}"
BUILD_DIR="${TARVO_PACKAGE_DIR:-$ROOT/build-package}"
build -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF
cd "$BUILD_DIR"
cpack -G DEB
ls -1 "$BUILD_DIR"/*.deb

#!/usr/bin/env bash
# Installs what is missing, builds Tarvo with its tests and runs every test,
# then runs every fuzzer briefly (TARVO_FUZZ_SECONDS each, default 20; 0
# skips them) so that a crash that lands is caught.
source "$(dirname "$0")/common.sh"
install_missing "${TEST_PACKAGES[@]}"
build -DTARVO_BUILD_TESTS=ON
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --output-on-failure --timeout 600 "$@")
FUZZ_SECONDS="${TARVO_FUZZ_SECONDS:-20}"
if ((FUZZ_SECONDS > 0)); then
    TARVO_FUZZ_PARALLEL="${TARVO_FUZZ_PARALLEL:-$(nproc)}" "$ROOT/fuzz/run.sh" "$FUZZ_SECONDS"
fi

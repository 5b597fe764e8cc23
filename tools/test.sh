#!/usr/bin/env bash
# Builds the release and the sanitizer configurations and runs the whole test suite in both.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
tools/check-layers.sh
tools/build.sh release
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)
tools/build.sh asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 600)

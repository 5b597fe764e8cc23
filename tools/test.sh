#!/usr/bin/env bash
# Builds the release and the sanitizer configurations and runs the whole test suite in both, then
# builds the web page and runs its smoke test in headless Chromium (screenshots kept in
# build-web/smoke-shots/). The release and sanitizer builds (gcc) and the clang build of the game,
# its platforms, the server and the fuzz target fail on any warning (-Werror).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${BOOSTER_JOBS:-$(nproc)}
tools/check-layers.sh
tools/check-format.sh
tools/check-data.sh
BOOSTER_WERROR=ON tools/build.sh release
(cd build && ctest --output-on-failure -j "$jobs" --timeout 300)
tools/build.sh web
BOOSTER_WEB_SHOTS=build-web/smoke-shots node --test tests/web/
BOOSTER_WERROR=ON tools/build.sh asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 600)
# The clang build, warnings as errors: everything but the tests and benchmarks (gcc builds those
# above), instrumented for libFuzzer, so that the same build then runs a short fuzzing of the save
# reader, seeded with the reference streams: a smoke test that the decoder still survives mutated
# files (BOOSTER_FUZZ_SECONDS=0 skips the run, not the build).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBOOSTER_FUZZ=ON -DBOOSTER_TESTS=OFF -DBOOSTER_BENCH=OFF \
  -DBOOSTER_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz_seconds=${BOOSTER_FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" != 0 ]; then
  corpus=$(mktemp -d)
  cp tests/data/nrbf/*.dat "$corpus"
  build-fuzz/save_reader_fuzz -max_total_time="$fuzz_seconds" -print_final_stats=1 "$corpus" 2>&1 | tail -n 8
  rm -rf "$corpus"
fi

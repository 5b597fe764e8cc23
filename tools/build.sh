#!/usr/bin/env bash
# Configures and builds one build folder. Usage: tools/build.sh [release|asan|web] (default release).
# web: the browser build in build-web/ (index.html, booster.js, .wasm, .data), with Bullet built
# once from Debian's source package and cached (tools/web/build-bullet.sh).
# BOOSTER_WERROR=ON fails the build on any warning (tools/test.sh builds the release folder so).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${BOOSTER_JOBS:-$(nproc)}
case "$kind" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DBOOSTER_SANITIZE=ON -DBOOSTER_BENCH=OFF) ;;
  web) dir=build-web ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
if [ "$kind" = web ]; then
  bullet=$(tools/web/build-bullet.sh | tail -n1)
  # emscripten's optimiser runs on Node.js with Debian's Node modules.
  export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOOSTER_WEB_BULLET_PREFIX="$bullet" >/dev/null
  cmake --build "$dir" -j "$jobs"
  exit 0
fi
flags+=(-DBOOSTER_WERROR="${BOOSTER_WERROR:-OFF}")
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"

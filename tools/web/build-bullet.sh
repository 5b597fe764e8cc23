#!/usr/bin/env bash
# Builds Bullet (collision, dynamics, linear math) for the web from Debian's source package, once:
# the result is cached per Bullet and emscripten version and reused by every later web build.
# Prints the install prefix on its last line. Usage: tools/web/build-bullet.sh
set -euo pipefail

cache_root=${BOOSTER_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/booster}
bullet_version=$(apt-cache showsrc bullet 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n1)
if [ -z "$bullet_version" ]; then
  echo "build-bullet: no source package for bullet (run tools/install-deps.sh: it adds the source lines)" >&2
  exit 1
fi
emcc_version=$(emcc -dumpversion)
prefix="$cache_root/bullet-web-${bullet_version//[^A-Za-z0-9.+-]/_}-emcc$emcc_version"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/bullet-web.XXXXXX")
trap 'rm -rf "$work"' EXIT
(
  cd "$work"
  apt-get source -qq "bullet=$bullet_version" >&2
) || { echo "build-bullet: apt-get source bullet failed" >&2; exit 1; }
src=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'bullet*' | head -n1)

# Only the libraries the game links; no demos, extras or tests.
emcmake cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF \
  -DCMAKE_CXX_FLAGS="-fwasm-exceptions" >&2
cmake --build "$work/build" -j "$(nproc)" --target LinearMath BulletCollision BulletDynamics >&2
mkdir -p "$prefix/lib" "$prefix/include/bullet"
find "$work/build" -name 'lib*.a' \( -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' \) \
  -exec cp {} "$prefix/lib/" \;
(cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
touch "$prefix/.complete"
echo "$prefix"

#!/usr/bin/env bash
# Installs the Debian 12 packages the game builds, runs and tests with. Safe to run again:
# when every package is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsdl2-dev libopenal-dev libglm-dev nlohmann-json3-dev libstb-dev
  libgl1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  fonts-dejavu-core
  mono-devel
  xvfb xauth
  python3-matplotlib
  python3
  help2man dpkg-dev file lintian
  emscripten chromium
  postgresql libpqxx-dev libcpp-httplib-dev libcurl4-openssl-dev libssl-dev wrk
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi

# The web build compiles Bullet from Debian's source package (`apt-get source bullet`), which
# needs source lines beside the binary ones. Add them once, mirroring the binary entries, and only
# when no source line is configured at all.
have_src=0
if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  have_src=1
fi
src_list=/etc/apt/sources.list.d/booster-deb-src.sources
if [ $have_src -eq 0 ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src_list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' \
      | $SUDO tee /etc/apt/sources.list.d/booster-deb-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

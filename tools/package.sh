#!/usr/bin/env bash
# Builds the Debian package: a release build in $BOOSTER_PACKAGE_DIR (default build-package/),
# `cpack -G DEB` there, then unpacks the .deb into a temporary root with dpkg -x, runs the installed
# game headless from it, and runs lintian on the package. Prints the .deb's path last.
# BOOSTER_JOBS sets the build's parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BOOSTER_PACKAGE_DIR:-build-package}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOOSTER_TESTS=OFF -DBOOSTER_BENCH=OFF \
    -DBOOSTER_DATA_ROOT=/usr/share/booster -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >/dev/null
cmake --build "$dir" -j "${BOOSTER_JOBS:-$(nproc)}"
rm -f "$dir"/booster_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/booster_*.deb)
tools/package/check-install.sh "$deb"
if command -v lintian >/dev/null 2>&1; then
    # Errors fail the script; warnings and notes are shown.
    lintian --fail-on error --info "$deb"
else
    echo "lintian not installed (tools/install-deps.sh installs it): not checked" >&2
fi
echo "$deb"

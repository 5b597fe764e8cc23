#!/bin/sh
# Unpacks the game into a temporary root and runs the installed binary headless from there:
#   tools/package/check-install.sh booster_X_amd64.deb   unpacked with dpkg -x
#   tools/package/check-install.sh BUILD_DIR             installed with cmake --install
# Fails unless every packaged file is in place, the run writes its report with 0 errors, and the
# game took its data from the unpacked root (../share/booster beside games/).
set -eu
what=${1:?a .deb or a build folder}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
case "$what" in
*.deb)
    dpkg -x "$what" "$root"
    prefix=$root/usr
    ;;
*)
    cmake --install "$what" --prefix "$root/usr" >/dev/null
    prefix=$root/usr
    ;;
esac
fail() { echo "check-install: $*" >&2; exit 1; }
for f in games/booster share/booster/build.json share/booster/scenes/GameScene.json \
         share/metainfo/*.metainfo.xml share/applications/*.desktop share/doc/booster/copyright \
         share/icons/hicolor/16x16/apps/booster.png share/icons/hicolor/48x48/apps/booster.png \
         share/icons/hicolor/256x256/apps/booster.png; do
    # shellcheck disable=SC2086
    set -- $prefix/$f
    [ -e "$1" ] || fail "missing $f"
done
if command -v help2man >/dev/null 2>&1 || [ "${what%.deb}" != "$what" ]; then
    [ -e "$prefix/share/man/man6/booster.6.gz" ] || fail "missing the manual page"
fi
cd "$root"
HOME=$root/home XDG_DATA_HOME='' usr/games/booster --headless --seconds 2 --report r.json >"$root/out.txt" 2>&1 ||
    { cat "$root/out.txt" >&2; fail "the installed game failed"; }
python3 - "$root" <<'PY' || fail "bad report"
import json, sys
root = sys.argv[1]
r = json.load(open(root + "/r.json"))
assert r["logErrors"] == 0, "logErrors %s" % r["logErrors"]
assert r["frames"] == 120, "frames %s" % r["frames"]
assert r["dataRoot"] == root + "/usr/share/booster", "data from %s" % r["dataRoot"]
print("installed game ran: %d frames, 0 errors, data from the unpacked root" % r["frames"])
PY

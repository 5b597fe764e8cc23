#!/bin/sh
# Balance check: the same scripted run (launch, then a boost every 2.5 s) on base upgrades and on
# every attribute at level 11, headless. Prints the distance, top speed and crates of each run.
#   tools/content/balance.sh [build/booster]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${1:-$root/build/booster}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$root/data" "$tmp/upgraded"
python3 - "$tmp/upgraded/assets/attributes.json" <<'PY'
import json, sys
step = {"AirSupport": 0.25, "BoosterPower": 0.2, "BoosterTank": 1.0, "LaunchPad": 0.05}
path = sys.argv[1]
attrs = json.load(open(path))
for a in attrs:
    a["UpgradeStep"] = 11
    a["currentValue"] = a["BaseValue"] + 10 * step[a["kind"]]
json.dump(attrs, open(path, "w"))
PY
for variant in base upgraded; do
    dataroot=$root/data
    [ $variant = upgraded ] && dataroot=$tmp/upgraded
    "$bin" --headless --data-root "$dataroot" --data-dir "$tmp/save-$variant" --scene GameScene --seed 1 \
        --seconds 90 --script "$here/scripts/boost-every-2.5s.json" --report "$tmp/$variant.json" >/dev/null 2>&1
    python3 - "$variant" "$tmp/$variant.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[2]))
f, run = r["flight"], r["run"]
landed = "at rest after %4.1f s" % f["landedAt"] if f.get("landedAt", -1) >= 0 else "still moving"
print("%-9s distance %7.1f m  top speed %5.1f u/s  top altitude %5.1f  %s  boosts %2d  picked up %5.0f  errors %d warnings %d" % (
    sys.argv[1], f["distance"], f["maxSpeed"], f["maxAltitude"], landed, f["boosts"], run["pickedUp"], r["logErrors"],
    r["logWarnings"]))
PY
done

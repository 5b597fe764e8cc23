#!/bin/sh
# Scripted headless runs of the menu: upgrades bought with money, a rocket skin and a launch pad
# chosen, upgrades
# for a rewarded video (finished and skipped), and taps outside the controls.
#   tools/content/menu_runs.sh OUTDIR [build/booster]
# The starting states are made by copies of the authored data (money 5000; a second rocket skin
# and a second launch pad earned); the follow-up runs read the save file back with the shipped data. Prints a summary and
# leaves every report in OUTDIR.
set -e
out=${1:?output folder}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=${2:-$root/build/booster}
scripts=$here/scripts
mkdir -p "$out"
rm -rf "$out/saves"
python3 "$here/menu_states.py" "$root/data" "$out/rich" --money 5000
python3 "$here/menu_states.py" "$root/data" "$out/rich-red" --money 5000 --earn RocketRed,PadGold
run() { # report data-root save seconds [script]
    "$bin" --headless --data-root "$2" --data-dir "$out/saves/$3" --seconds "$4" ${5:+--script "$scripts/$5"} \
        --report "$out/$1.json" >/dev/null 2>&1
}
run upgrades "$out/rich" buy 3 menu-upgrades.json
run upgrades-readback "$root/data" buy 0.5
run skin "$out/rich-red" skin 2.5 menu-rocket-skin.json
run skin-restart "$root/data" skin 0.5
run pad "$out/rich-red" pad 2 menu-pad-theme.json
run pad-restart "$root/data" pad 0.5
run watch "$root/data" watch 7.5 menu-watch.json
run watch-readback "$root/data" watch 0.5
run watch-skip "$root/data" skip 3 menu-watch-skip.json
run watch-skip-readback "$root/data" skip 0.5
run tap-outside "$root/data" outside 2.5 menu-tap-outside.json
python3 - "$out" <<'PY'
import json, sys
out = sys.argv[1]
def show(name, *keys):
    r = json.load(open("%s/%s.json" % (out, name)))
    p = r.get("player") or {}
    a = p.get("attributes", {})
    line = {"money": p.get("money"), "menu": r.get("menu"),
            "steps": {k: a[k]["step"] for k in a},
            "analytics": r.get("analytics"), "selectedProps": p.get("selectedProps"),
            "distanceRecord": p.get("distanceRecord"), "flight": "flight" in r,
            "logErrors": r.get("logErrors"), "logWarnings": r.get("logWarnings")}
    print(name + ": " + json.dumps({k: line[k] for k in keys}))
show("upgrades", "money", "steps", "menu", "analytics", "logErrors")
show("upgrades-readback", "money", "steps", "logErrors")
show("skin", "selectedProps", "menu", "logErrors", "logWarnings")
show("skin-restart", "selectedProps", "logErrors")
show("pad", "selectedProps", "menu", "logErrors")
show("pad-restart", "selectedProps", "logErrors")
show("watch", "money", "steps", "analytics", "logErrors")
show("watch-readback", "money", "steps")
show("watch-skip", "money", "steps", "analytics", "logErrors")
show("watch-skip-readback", "money", "steps")
show("tap-outside", "money", "distanceRecord", "flight", "menu", "logErrors")
PY
ls "$out/saves/skip/somewhereovertherainbow.dat" >/dev/null && echo "skipped video: save file written"

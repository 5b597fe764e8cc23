#!/bin/sh
# Screenshots of the props at 540x960, offscreen (EGL) or under Xvfb, each prop put on in a starting
# state of its own (tools/content/menu_states.py --select):
#   tools/content/prop_screenshots.sh OUTDIR [offscreen|xvfb] [build/booster] [PROP...]
# Rocket skins: NAME-menu.png (on the pad in the menu) and NAME-flight.png; booster flames:
# NAME-boost.png (in flight just after a boost); launch pads: NAME-pad.png; parks: NAME-pad.png,
# NAME-flight.png and NAME-hit.png (the landing's impact burst). Then every chooser with all props earned: chooser-KIND.png, and
# chooser-RocketSkin-scrolled.png after a drag up the rocket list. Without PROP names: every prop.
# Windowed runs use the real frame time, so a shot may land a frame off.
set -e
here=$(cd "$(dirname "$0")" && pwd)
. "$here/shot_common.sh"
shift $(($# < 3 ? $# : 3))
props=$(python3 - "$root/data/assets/props.json" "$@" <<'PY'
import json, sys
wanted = set(sys.argv[2:])
for p in json.load(open(sys.argv[1])):
    if not wanted or p["name"] in wanted:
        print(p["name"] + ":" + p["kind"])
PY
)
shot() { # name data-root scene seconds [script]
    rm -rf "$tmp/save"
    name=$1 data=$2 scene=$3 seconds=$4
    set -- ${5:+--script "$5"}
    window --data-root "$data" --data-dir "$tmp/save" ${scene:+--scene "$scene"} --seconds "$seconds" "$@" \
        --screenshot "$out/$name.png"
    echo "$out/$name.png"
}
# Moments a frame or two after an event are taken headless: its frames are exact (1/60 s each) and
# drawn by the same renderer offscreen.
exact() { # name data-root seconds script
    rm -rf "$tmp/save"
    "$bin" --headless --geometry 540x960 --data-root "$2" --data-dir "$tmp/save" --scene GameScene --seconds "$3" \
        --script "$4" --screenshot "$out/$1.png" >/dev/null 2>&1
    echo "$out/$1.png"
}
boosts=$here/scripts/boost-every-2.5s.json
for entry in $props; do
    prop=${entry%%:*} kind=${entry#*:}
    # A distance record, so that the first-run tip stays away.
    python3 "$here/menu_states.py" "$root/data" "$tmp/state" --record 120 --speed 30 --select "$prop"
    case $kind in
    RocketSkin) shot "$prop-menu" "$tmp/state" "" 1.5
                shot "$prop-flight" "$tmp/state" GameScene 5 "$boosts" ;;
    BoosterSkin) exact "$prop-boost" "$tmp/state" 3.7 "$boosts" ;;
    LaunchpadTheme) shot "$prop-pad" "$tmp/state" GameScene 1.5 ;;
    ParkTheme) shot "$prop-pad" "$tmp/state" GameScene 1.5
               shot "$prop-flight" "$tmp/state" GameScene 5 "$boosts"
               exact "$prop-hit" "$tmp/state" 6.0 "$here/scripts/launch-only.json" ;;
    esac
done
all=$(python3 -c "import json,sys; print(','.join(p['name'] for p in json.load(open(sys.argv[1]))))" \
    "$root/data/assets/props.json")
python3 "$here/menu_states.py" "$root/data" "$tmp/all" --record 120 --speed 30 --earn "$all"
for chooser in RocketSkins:RocketSkin BoosterSkins:BoosterSkin ParkThemes:ParkTheme PadThemes:LaunchpadTheme; do
    echo "{\"events\": [{\"at\": 0.5, \"type\": \"tap\", \"on\": \"Menu/${chooser%%:*}\"}]}" >"$tmp/open.json"
    shot "chooser-${chooser#*:}" "$tmp/all" "" 1.5 "$tmp/open.json"
done
# A drag from the lower row of the rocket list up by a row and a half.
cat >"$tmp/scroll.json" <<'JSON'
{"events": [{"at": 0.5, "type": "tap", "on": "Menu/RocketSkins"},
            {"at": 1.0, "type": "press", "x": 0.5, "y": 0.12},
            {"at": 1.1, "type": "move", "x": 0.5, "y": 0.2},
            {"at": 1.2, "type": "move", "x": 0.5, "y": 0.3},
            {"at": 1.3, "type": "release", "x": 0.5, "y": 0.3}]}
JSON
shot chooser-RocketSkin-scrolled "$tmp/all" "" 2 "$tmp/scroll.json"

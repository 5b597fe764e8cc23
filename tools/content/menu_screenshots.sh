#!/bin/sh
# Screenshots of the menu at 540x960, offscreen (EGL) or under Xvfb:
#   tools/content/menu_screenshots.sh OUTDIR [offscreen|xvfb] [build/booster]
# menu.png: the menu with money, records and the glowing upgrade button; upgrades.png: the open
# upgrade list with affordable and "Watch" entries; rocket-skins.png: the rocket skin chooser with
# earned and unearned entries.
set -e
here=$(cd "$(dirname "$0")" && pwd)
. "$here/shot_common.sh"
python3 "$here/menu_states.py" "$root/data" "$tmp/rich" --money 4085 --record 1234 --speed 25
python3 "$here/menu_states.py" "$root/data" "$tmp/one" --money 230 --record 640 --speed 21
python3 "$here/menu_states.py" "$root/data" "$tmp/red" --money 2500 --record 820 --speed 23 --earn RocketRed
echo '{"events": [{"at": 0.5, "type": "tap", "on": "Menu/Upgrades"}]}' >"$tmp/upgrades.json"
echo '{"events": [{"at": 0.5, "type": "tap", "on": "Menu/RocketSkins"}]}' >"$tmp/skins.json"
shot() { # name data-root [script]
    rm -rf "$tmp/save"
    set -- "$1" "$2" ${3:+--script "$3"}
    name=$1 data=$2
    shift 2
    window --data-root "$data" --data-dir "$tmp/save" --seconds 1.5 "$@" --screenshot "$out/$name.png"
    echo "$out/$name.png"
}
shot menu "$tmp/rich"
shot upgrades "$tmp/one" "$tmp/upgrades.json"
shot rocket-skins "$tmp/red" "$tmp/skins.json"

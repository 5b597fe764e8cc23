#!/bin/sh
# Screenshots of the game scene's HUD at 540x960, offscreen (EGL) or under Xvfb:
#   tools/content/hud_screenshots.sh OUTDIR [offscreen|xvfb] [build/booster]
# hud-pad.png: the pad on a first run, the tap prompt and the tip box; hud-flight.png: flying with
# the HUD; hud-prize.png: the prize panel after a run past the first prize; hud-collect.png: the
# collect panel paying out; hud-menu.png: the menu after a whole run (money added).
# Windowed runs use the real frame time, so a shot may land a frame off.
set -e
here=$(cd "$(dirname "$0")" && pwd)
. "$here/shot_common.sh"
shot() { # name scene seconds [script]
    rm -rf "$tmp/save"
    name=$1 scene=$2 seconds=$3
    set -- ${4:+--script "$here/scripts/$4"}
    window --data-dir "$tmp/save" ${scene:+--scene "$scene"} --seconds "$seconds" "$@" --screenshot "$out/$name.png"
    echo "$out/$name.png"
}
shot hud-pad GameScene 1.75
shot hud-flight GameScene 5 hud-boosts.json
shot hud-prize GameScene 17 hud-boosts.json
shot hud-collect GameScene 19 hud-take-prize.json
shot hud-menu "" 50 full-run.json

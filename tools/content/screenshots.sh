#!/bin/sh
# Screenshots of the shipped game scene, offscreen (EGL) or under Xvfb:
#   tools/content/screenshots.sh OUTDIR [offscreen|xvfb] [build/booster]
# pad.png: the rocket on its pad; aim.png: a held press (slow motion, the aim line blinking green);
# boost.png: the flame of a boost; flight.png: over the park with crates and clouds; hit.png: the
# landing's impact burst. Windowed runs use the real frame time, so a shot may land a frame off.
set -e
here=$(cd "$(dirname "$0")" && pwd)
. "$here/shot_common.sh"
shot() { # name seconds [script]
    rm -rf "$tmp/save"
    set -- "$1" "$2" ${3:+--script "$here/scripts/$3"}
    name=$1 seconds=$2
    shift 2
    window --data-dir "$tmp/save" --scene GameScene --seconds "$seconds" "$@" --screenshot "$out/$name.png"
    echo "$out/$name.png"
}
shot pad 1.5
shot aim 2.36 aim-hold.json
shot boost 2.3 aim-boost.json
shot flight 5 boost-every-2.5s.json
shot hit 5.45 launch-only.json

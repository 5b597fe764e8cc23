# Sourced by the screenshot scripts: their common arguments and the one way they start the game.
#   here=$(cd "$(dirname "$0")" && pwd); . "$here/shot_common.sh"   (reads the script's $1..$3)
# Sets out, mode, root, bin and tmp (removed on exit); window ARGS... runs the game at
# 540x960 under Xvfb (mode xvfb) or offscreen with EGL (any other mode), quietly.
out=${1:?output folder}
mode=${2:-offscreen}
root=$(cd "$here/../.." && pwd)
bin=${3:-$root/build/booster}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
window() {
    if [ "$mode" = xvfb ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --geometry 540x960 "$@" >/dev/null 2>&1
    else
        SDL_VIDEODRIVER=offscreen "$bin" --geometry 540x960 "$@" >/dev/null 2>&1
    fi
}

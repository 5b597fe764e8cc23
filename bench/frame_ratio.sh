#!/usr/bin/env bash
# The windowed frame as a multiple of its floor, measured in one run on one display: the floor
# program (the frame's structure alone, and a bare clear and swap) and the game's seeded demo flight
# take turns, RUNS times each, and the medians of their frame times are printed with their spread.
#
# Usage: bench/frame_ratio.sh [--runs N] [--geometry WxH] [--seconds S] [--build DIR] [--vs BOOSTER]
#   --build DIR   the build folder holding booster and booster_frame_floor (default build)
#   --vs BOOSTER  a second game binary (another build) that takes its turn in every round too
#   --data-root D the authored data the game binaries read (default: each binary's own)
# Needs xvfb-run unless DISPLAY is set; prints one line per round, then a JSON summary.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5 geometry=540x960 seconds=20 build=build vs="" dataRoot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --geometry) geometry=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --vs) vs=$2; shift 2 ;;
    --data-root) dataRoot=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 2000x2000x24" "$0" --runs "$runs" --geometry "$geometry" \
    --seconds "$seconds" --build "$build" ${vs:+--vs "$vs"} ${dataRoot:+--data-root "$dataRoot"}
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
frames=$((seconds * 60))

game() { # binary label: one seeded demo flight in a fresh data folder, its median frame time
  local dir
  dir=$(mktemp -d "$scratch/data.XXXX")
  "$1" --geometry "$geometry" --demo --seed 1 --mute --seconds "$seconds" --data-dir "$dir" \
    ${dataRoot:+--data-root "$dataRoot"} --report "$scratch/r.json" >/dev/null 2>&1
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frameTime"]["medianMs"])' "$scratch/r.json"
}
floor() { # mode
  "$build/booster_frame_floor" --geometry "$geometry" --frames "$frames" --mode "$1" |
    python3 -c 'import json,sys; print(json.load(sys.stdin)["medianMs"])'
}

: >"$scratch/rounds"
for ((i = 1; i <= runs; ++i)); do
  s=$(floor structure)
  b=$(floor bare)
  g=$(game "$build/booster")
  o=""
  [ -n "$vs" ] && o=$(game "$vs")
  echo "round $i: structure $s ms, bare $b ms, game $g ms${vs:+, other $o ms}  ($(cut -d' ' -f1-3 /proc/loadavg))"
  echo "$s $b $g ${o:-0}" >>"$scratch/rounds"
done
python3 - "$scratch/rounds" "$geometry" "$vs" <<'EOF'
import json, statistics, sys
rows = [list(map(float, l.split())) for l in open(sys.argv[1])]
def stat(col):
    v = [r[col] for r in rows]
    return {"median": statistics.median(v), "min": min(v), "max": max(v)}
out = {"geometry": sys.argv[2], "runs": len(rows),
       "structureMs": stat(0), "bareMs": stat(1), "gameMs": stat(2)}
# Ratios round by round: the machine's speed drifts less within a round than across the run.
out["gameOverStructure"] = statistics.median(r[2] / r[0] for r in rows)
out["gameOverBare"] = statistics.median(r[2] / r[1] for r in rows)
if sys.argv[3]:
    out["otherMs"] = stat(3)
    out["otherOverStructure"] = statistics.median(r[3] / r[0] for r in rows)
print(json.dumps(out, indent=2))
EOF

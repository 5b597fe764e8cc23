#!/usr/bin/env bash
# Fails when a source file includes a layer it must not use: engine uses none of game, platform,
# server or app; game and platform use the engine only; the server (booster-server) uses the
# engine, game and platform, and the app all but the server. The build enforces the same
# through each layer's include root; this check says it without building.
# Inside the game the folders are layered too, lowest first, in the order of src/game/layers.txt
# (core < audio < feedback < world < flight < screens < replay < daily today). A folder includes only the
# folders before it; a new folder must be given its place there. Tests, benchmarks and the app may
# include any of them. CMakeLists.txt reads the same list and builds each folder against an include
# root of those folders.
# Finally no includes run in a circle: see tools/check-includes.py.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
check() { # layer, forbidden layers...
  local layer=$1; shift
  local pattern
  pattern=$(printf '%s|' "$@"); pattern=${pattern%|}
  local hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($pattern)/" "src/$layer" || true)
  if [ -n "$hits" ]; then
    echo "check-layers: src/$layer includes a layer it must not use ($*):" >&2
    echo "$hits" >&2
    status=1
  fi
}
check engine game platform server app
check game platform server app
check platform game server app
check server app
check app server

mapfile -t game_order < <(grep -E '^[a-z]' src/game/layers.txt)
for dir in src/game/*/; do
  name=$(basename "$dir")
  if [[ " ${game_order[*]} " != *" $name "* ]]; then
    echo "check-layers: src/game/$name has no place in the order of game folders (src/game/layers.txt)" >&2
    status=1
  fi
done
for ((i = 0; i < ${#game_order[@]} - 1; i++)); do
  [ -d "src/game/${game_order[i]}" ] || continue
  above=("${game_order[@]:i+1}")
  check "game/${game_order[i]}" "${above[@]/#/game/}"
done
# A relative include would step around the checks above.
relative=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./' src || true)
if [ -n "$relative" ]; then
  echo "check-layers: src includes by a relative path:" >&2
  echo "$relative" >&2
  status=1
fi
# The physics world's private header stays inside the physics files.
private=$(grep -rlE '#[[:space:]]*include[[:space:]]*"engine/physics/PhysicsInternal.h"' src tests bench fuzz 2>/dev/null | grep -v '^src/engine/physics/' || true)
if [ -n "$private" ]; then
  echo "check-layers: only src/engine/physics may include engine/physics/PhysicsInternal.h:" >&2
  echo "$private" >&2
  status=1
fi
# No two source files include each other, and no header reaches itself (tools/include-pairs.txt
# lists the pairs that stand today).
python3 tools/check-includes.py || status=1
[ $status -eq 0 ] && echo "check-layers: every include runs the right way"
exit $status

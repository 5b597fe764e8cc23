#!/usr/bin/env bash
# Runs the daily flight's leaderboard on this machine, in the foreground until stopped (Ctrl-C):
#   tools/serve-leaderboard.sh [PORT]     http://127.0.0.1:PORT/ (default 8090)
# It starts a PostgreSQL 15 cluster in a folder of its own ($BOOSTER_LEADERBOARD_DIR, default
# build-leaderboard/ here; made on first use, owned by the user postgres when run as root), lets
# booster-server apply the schema migrations, and serves the API, with one verification worker,
# and the web build (build-web/, when built) on 127.0.0.1. The cluster stops with the server.
#   booster --leaderboard http://127.0.0.1:8090      plays against it (or "leaderboard" in settings.json)
# WORKERS=N starts N verification workers; HOST=0.0.0.0 serves other machines too.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8090}
dir=${BOOSTER_LEADERBOARD_DIR:-$PWD/build-leaderboard}
if [ ! -x build/booster-server ]; then
  echo "serve-leaderboard: no build/booster-server; run tools/build.sh first" >&2
  exit 1
fi
conninfo=$(tools/server/pg-cluster.sh start "$dir/postgres")
trap 'tools/server/pg-cluster.sh stop "$dir/postgres"' EXIT
web=()
[ -f build-web/index.html ] && web=(--web build-web)
build/booster-server --db "$conninfo" --host "${HOST:-127.0.0.1}" --port "$port" --workers "${WORKERS:-1}" \
  --data-root data "${web[@]}" &
server=$!
trap 'kill -TERM $server 2>/dev/null; wait $server 2>/dev/null; tools/server/pg-cluster.sh stop "$dir/postgres"' EXIT
trap 'exit 0' INT TERM
wait $server

#!/usr/bin/env bash
# The leaderboard's load figures on this machine, written to OUT (default build/load/):
#   tools/server/load.sh [OUT]
# In a PostgreSQL cluster of its own (a temporary folder, the server's normal durability), it
#   1. flies RUNS distinct daily runs with the game (headless), sends each COPIES times (each copy
#      a new file) and times how fast 1 and then 2 workers verify the queue: runs verified a second;
#   2. fills the day's board with PLAYERS players and points wrk at the board's read path
#      (top 10 and one player's place) with 100 connections, with 1 and then 2 front ends on one
#      port (SO_REUSEPORT): requests a second and the 99th percentile of latency;
#   3. points wrk at the upload path (POST /api/v1/runs, tools/server/upload.lua) the same way, the
#      uploads coming from a hundred players in turn.
# Rate limits are off for these runs (they would throttle a load generator on one address).
# figures.csv has one row per figure; load.log the raw output. Needs build/booster, build/booster-server, wrk.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/load}
RUNS=${RUNS:-20} COPIES=${COPIES:-10} PLAYERS=${PLAYERS:-5000} SECONDS_EACH=${SECONDS_EACH:-10}
# CONNECTIONS: database connections of each front end (default 32, as the server's).
mkdir -p "$out"
out=$(cd "$out" && pwd)
tmp=$(mktemp -d)
pg=$(mktemp -d) # a folder of its own: as root, the user postgres owns it
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  tools/server/pg-cluster.sh stop "$pg" || true
  rm -rf "$tmp" "$pg"
}
trap cleanup EXIT
log="$out/load.log"; : > "$log"
csv="$out/figures.csv"; echo "figure,front_ends,workers,value,unit" > "$csv"
say() { echo "$*" | tee -a "$log"; }

conninfo=$(tools/server/pg-cluster.sh start "$pg")
psql() { /usr/lib/postgresql/15/bin/psql "$conninfo" -Atq "$@"; }
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url="http://127.0.0.1:$port"
nolimits=(--read-rate 0 --write-rate 0 --join-rate 0 --runs-per-hour 0)
front() { build/booster-server --db "$conninfo" --role front --port "$port" --connections "${CONNECTIONS:-32}" "${nolimits[@]}" >>"$log" 2>&1 & pids+=($!); }
stop_all() { for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; pids=(); }
wait_up() { for _ in $(seq 100); do curl -sf "$url/api/v1/health" >/dev/null && return 0; sleep 0.1; done; return 1; }
say "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at start"

# --- 1. verification -------------------------------------------------------------------------
say "flying $RUNS daily runs..."
mkdir -p "$tmp/runs"
for i in $(seq "$RUNS"); do
  shift_s=$(python3 -c "print(0.05 * $i)")
  python3 - "$shift_s" > "$tmp/script.json" <<'PY'
import json, sys
s = float(sys.argv[1])
ev = [{"at": 0.5, "type": "tap", "on": "click:DailyMenu.fly"}]
for at in (2.0, 3.0 + s, 3.5 + 2 * s):  # the launch's moment changes nothing: the boosts after it move
    ev += [{"at": at, "type": "press", "x": 0.5, "y": 0.45}, {"at": at + 0.2, "type": "release", "x": 0.5, "y": 0.45}]
ev += [{"at": 12.0, "type": "tap", "on": "click:NewPropPanel.getAndGo", "timeout": 60},
       {"at": 12.0, "type": "tap", "on": "click:IngameUIManager.restartScene", "timeout": 60}]
print(json.dumps({"events": ev}))
PY
  build/booster --headless --seconds 40 --script "$tmp/script.json" --data-dir "$tmp/fly$i" >/dev/null 2>&1
  cp "$tmp"/fly"$i"/daily/queue/*.json "$tmp/runs/$i.json"
done
front; wait_up
player=$(curl -s -XPOST "$url/api/v1/players" -d '{"name":"LOAD"}')
pid_=$(echo "$player" | python3 -c 'import json,sys; print(json.load(sys.stdin)["id"])')
token=$(echo "$player" | python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')
auth="Bearer $pid_.$token"
for i in $(seq "$RUNS"); do
  for c in $(seq "$COPIES"); do
    python3 -c "
import json,sys; j=json.load(open('$tmp/runs/$i.json')); j['player']['variables']['Idle_TotalPoints']=$c
sys.stdout.write(json.dumps(j))" | curl -s -o /dev/null -XPOST "$url/api/v1/runs" -H "Authorization: $auth" -H "Content-Type: application/json" --data-binary @-
  done
done
total=$(psql -c "SELECT count(*) FROM runs")
frames=$(psql -c "SELECT sum((replay::json->>'frames')::int) FROM runs")
say "queued $total runs ($frames frames, $(python3 -c "print(round($frames / $total / 60, 1))") s of flight each on average)"
for workers in 1 2; do
  psql -c "DELETE FROM board; UPDATE runs SET status = 'queued', reason = NULL, distance = NULL, final_hash = NULL, flown = NULL"
  start=$(date +%s.%N)
  wpids=()
  for w in $(seq "$workers"); do
    build/booster-server --db "$conninfo" --role worker >>"$log" 2>&1 & wpids+=($!)
  done
  while [ "$(psql -c "SELECT count(*) FROM runs WHERE status = 'queued'")" != 0 ]; do sleep 0.05; done
  end=$(date +%s.%N)
  # CPU time of the workers and of the children that flew the runs (utime stime cutime cstime).
  ticks=0
  for p in "${wpids[@]}"; do
    ticks=$((ticks + $(awk '{print $14 + $15 + $16 + $17}' "/proc/$p/stat")))
  done
  for p in "${wpids[@]}"; do kill -TERM "$p"; done; wait "${wpids[@]}" 2>/dev/null || true
  cpu=$(python3 -c "print(round($ticks / $(getconf CLK_TCK), 2))")
  rate=$(python3 -c "print(round($total / ($end - $start), 2))")
  per_core=$(python3 -c "print(round($total / max($cpu, 0.01), 2))")
  ranked=$(psql -c "SELECT count(*) FROM runs WHERE status = 'ranked'")
  say "verification: $workers worker(s): $total runs in $(python3 -c "print(round($end - $start, 2))") s = $rate runs/s; $cpu CPU s = $per_core runs per CPU second ($ranked ranked, the rest the same flights again)"
  echo "runs verified per second,1,$workers,$rate,runs/s" >> "$csv"
  echo "runs verified per CPU second,1,$workers,$per_core,runs/s/core" >> "$csv"
done

# --- 2. the board's read path ----------------------------------------------------------------
psql -c "INSERT INTO players (id, token_hash, name) SELECT md5('p' || g), sha256(('t' || g)::bytea), 'PILOT ' || g FROM generate_series(1, $PLAYERS) g"
psql -c "INSERT INTO runs (player_id, day, content_hash, replay, status, distance) SELECT md5('p' || g), (now() AT TIME ZONE 'utc')::date, sha256(('r' || g)::bytea), '{}', 'ranked', 100 + (g * 7919) % 5000 FROM generate_series(1, $PLAYERS) g"
psql -c "INSERT INTO board (day, player_id, run_id, distance, reached_at) SELECT day, player_id, id, distance, now() FROM runs WHERE replay = '{}'"
psql -c "ANALYZE"
probe=$(psql -c "SELECT md5('p' || $((PLAYERS / 2)))")
say "board: $(psql -c "SELECT count(*) FROM board") players on today's board"
wrk_figure() { # name, front ends, wrk args...
  local name=$1 fronts=$2; shift 2
  local text
  text=$(wrk -t4 -c100 -d"${SECONDS_EACH}s" --latency "$@" 2>&1)
  echo "$text" >> "$log"
  local rps p99
  rps=$(echo "$text" | awk '/Requests\/sec/ {print $2}')
  p99=$(echo "$text" | awk '$1 == "99%" {print $2}')
  local errors
  errors=$(echo "$text" | awk '/Non-2xx|Socket errors/' | tr '\n' ' ')
  say "$name, $fronts front end(s): $rps requests/s, p99 $p99 $errors"
  echo "$name requests per second,$fronts,0,$rps,requests/s" >> "$csv"
  echo "$name p99 latency,$fronts,0,$p99," >> "$csv"
}
for fronts in 1 2; do
  stop_all
  for f in $(seq "$fronts"); do front; done
  wait_up
  wrk_figure "board read" "$fronts" "$url/api/v1/daily/today?top=10&player=$probe"
done

# --- 3. uploads ------------------------------------------------------------------------------
# From a hundred players, in turn: one player's uploads wait for each other (its row counts them).
for n in $(seq 100); do
  j=$(curl -s -XPOST "$url/api/v1/players" -d "{\"name\":\"UP $n\"}")
  echo "Bearer $(echo "$j" | python3 -c 'import json,sys; j=json.load(sys.stdin); print(j["id"] + "." + j["token"])')"
done > "$tmp/auths.txt"
for fronts in 1 2; do
  stop_all
  for f in $(seq "$fronts"); do front; done
  wait_up
  before=$(psql -c "SELECT count(*) FROM runs")
  BOOSTER_RUN="$tmp/runs/1.json" BOOSTER_AUTHS="$tmp/auths.txt" wrk_figure "upload" "$fronts" -s tools/server/upload.lua "$url/api/v1/runs"
  say "  stored $(( $(psql -c "SELECT count(*) FROM runs") - before )) new runs"
done
say "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# A PostgreSQL 15 cluster in a folder of its own, reached only through a Unix socket inside that
# folder (no TCP port, so clusters of several developers on one machine never meet):
#
#   tools/server/pg-cluster.sh start DIR [--fast]   makes DIR on first use (initdb), starts it,
#                                                   prints the libpq connection string
#   tools/server/pg-cluster.sh stop DIR             stops it (fast shutdown)
#   tools/server/pg-cluster.sh conninfo DIR         prints the connection string
#
# PostgreSQL refuses to run as root: run as root, the cluster belongs to the unprivileged user
# `postgres` that Debian's package makes, and DIR must be reachable by it. --fast makes a throw-away
# cluster for tests (no fsync, no waiting for the disk).
set -euo pipefail
cmd=${1:-}; dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|conninfo DIR [--fast]" >&2
  exit 2
fi
fast=0
[ "${3:-}" = "--fast" ] && fast=1
bin=$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || true)
if [ -z "$bin" ]; then
  echo "pg-cluster: PostgreSQL 15 is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
  chown postgres: "$dir"
  if ! runuser -u postgres -- test -w "$dir"; then
    echo "pg-cluster: the user postgres cannot reach $dir (a folder on the way is closed to it)" >&2
    exit 1
  fi
fi
conninfo="host=$dir/run dbname=booster user=booster"

case "$cmd" in
  conninfo)
    echo "$conninfo"
    ;;
  start)
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      rm -rf "$dir/data"
      sync_flag=()
      [ $fast -eq 1 ] && sync_flag=(--no-sync)
      "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U booster --auth=trust -E UTF8 --no-locale \
        "${sync_flag[@]}" >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    fi
    "${as_owner[@]}" mkdir -p "$dir/run"
    # Room for a few front ends of 32 connections each and their workers.
    opts="-c listen_addresses='' -c unix_socket_directories='$dir/run' -c max_connections=200"
    [ $fast -eq 1 ] && opts="$opts -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    if ! "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -o "$opts" -w -t 60 start >/dev/null \
        || { tail -n 20 "$dir/postgres.log" >&2; exit 1; }
    fi
    if ! "${as_owner[@]}" "$bin/psql" -h "$dir/run" -U booster -d postgres -Atqc \
        "SELECT 1 FROM pg_database WHERE datname = 'booster'" | grep -q 1; then
      "${as_owner[@]}" "$bin/createdb" -h "$dir/run" -U booster booster
    fi
    echo "$conninfo"
    ;;
  stop)
    if [ -f "$dir/data/PG_VERSION" ]; then
      "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    ;;
  *)
    echo "usage: $0 start|stop|conninfo DIR [--fast]" >&2
    exit 2
    ;;
esac

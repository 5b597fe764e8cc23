#!/usr/bin/env bash
# Serves the web build (tools/build.sh web) on a plain static server:
#   tools/serve-web.sh [PORT]            http://127.0.0.1:PORT/ (default 8080) for this machine
#   HOST=0.0.0.0 tools/serve-web.sh      also for a phone on the same network: open
#                                        http://<this machine's address>:8080/ on the phone
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-web/index.html ]; then
  echo "serve-web: no build-web/index.html; run tools/build.sh web first" >&2
  exit 1
fi
exec node tools/web/serve.mjs build-web "${1:-8080}" "${HOST:-127.0.0.1}"

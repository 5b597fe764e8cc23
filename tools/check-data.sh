#!/usr/bin/env bash
# Fails when data/ is not what tools/content/make_data.py makes: the authored data is generated, and
# an edit to data/ by hand, or a generator change whose output was not committed, shows here.
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
BOOSTER_DATA_OUT="$fresh" python3 tools/content/make_data.py 2>/dev/null
# settings.json is the one authored file the generator does not write.
cp data/settings.json "$fresh/" 2>/dev/null || true
if ! diff -r -q data "$fresh" >/dev/null; then
  echo "check-data: data/ differs from what tools/content/make_data.py makes:" >&2
  diff -r -q data "$fresh" | sed "s|$fresh|(generated)|g" >&2 || true
  echo "check-data: run python3 tools/content/make_data.py and commit data/" >&2
  exit 1
fi
echo "check-data: data/ is what the generator makes"

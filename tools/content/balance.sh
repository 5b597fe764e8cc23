#!/bin/sh
# Balance of the upgrades: N scripted headless runs per level of each attribute, in parallel, into
# docs/balance/ (balance.csv, progression.csv, balance.png). See tools/content/balance.py.
#   tools/content/balance.sh [--runs N] [--levels L] [--progression R] [--jobs J] [--out DIR] [--bin build/booster]
# The system's Python: python3-matplotlib (tools/install-deps.sh) installs into it.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" "$(dirname "$0")/balance.py" "$@"

#!/bin/sh
# The balance tool: simulated players (booster --bot) over their first hours of play, in parallel,
# into docs/balance/ (runs.csv, skill.csv, goals.txt, progression.png, skill.png); prints the goals
# table. See tools/content/balance.py and the README's "Balance of the game".
#   tools/content/balance.sh [--quick] [--jobs J] [--minutes M] [--seeds N] [--levels 1,6,12] [--out DIR] [--bin build/booster]
# The system's Python: python3-matplotlib (tools/install-deps.sh) installs into it.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
exec "$py" "$(dirname "$0")/balance.py" "$@"

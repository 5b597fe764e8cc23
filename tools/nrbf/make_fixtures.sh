#!/usr/bin/env bash
# Regenerates the reference save files in tests/data/nrbf with the runtime's BinaryFormatter.
# Each NAME.dat comes with NAME.json, the values a reader must find in it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$here/build_tool.sh" "$tmp/nrbftool.exe"
mono "$tmp/nrbftool.exe" fixtures "$here/../../tests/data/nrbf"

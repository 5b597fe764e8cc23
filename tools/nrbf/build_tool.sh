#!/usr/bin/env bash
# Compiles the reference tool with the runtime's C# compiler. Usage: build_tool.sh OUT.exe
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out=${1:?usage: build_tool.sh OUT.exe}
mcs -nologo -optimize+ -out:"$out" "$here/SaveGraph.cs" "$here/NrbfTool.cs"

#!/usr/bin/env bash
# Times the save file of the default player's graph both ways and prints them side by side:
# the game's codec (booster_bench, Google Benchmark) and the .NET runtime's BinaryFormatter
# (mono, in-process, after a warm-up).
# Usage: tools/nrbf/bench_dotnet.sh [BUILD_DIR (default build)] [ITERATIONS for mono (default 20000)]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=${1:-$root/build}
n=${2:-20000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$root/tools/nrbf/build_tool.sh" "$tmp/nrbftool.exe"
mono "$tmp/nrbftool.exe" bench "$n" > "$tmp/dotnet.txt"

bench="$build/booster_bench"
if [ ! -x "$bench" ]; then
  echo "no $bench: build it first (tools/build.sh)" >&2
  cat "$tmp/dotnet.txt"
  exit 1
fi
"$bench" --benchmark_filter='BM_Save' --benchmark_format=csv 2>/dev/null > "$tmp/ours.csv"

awk -F'[ ,]' '
  FNR == NR { dotnet[$1] = $2; next }
  $1 ~ /^"BM_Save/ {
    name = $1; gsub(/"/, "", name)
    t = $3; unit = $5
    if (unit == "ns") t /= 1000; else if (unit == "ms") t *= 1000
    ours[name] = t
  }
  END {
    printf "%-44s %12s %12s %8s\n", "operation (default player graph)", "ours us", ".NET us", ".NET/ours"
    row("encode, in memory", "BM_SaveEncode", "dotnet_serialize_memory_us")
    row("decode, in memory", "BM_SaveDecode", "dotnet_deserialize_memory_us")
    row("encode + save to disk with fsync", "BM_SaveEncodeAndAtomicWrite", "dotnet_serialize_file_fsync_us")
    row("load from disk + decode", "BM_SaveLoadAndDecode", "dotnet_deserialize_file_us")
    row("game save: from the live player, in memory", "BM_SaveGameBuildAndEncode", "dotnet_serialize_memory_us")
    row("game load: decode + apply, in memory", "BM_SaveGameDecodeAndApply", "dotnet_deserialize_memory_us")
    row("game save: from the live player, to disk", "BM_SaveGameSaveData", "dotnet_serialize_file_fsync_us")
    row("game load: from disk, applied to the player", "BM_SaveGameLoadAndApply", "dotnet_deserialize_file_us")
    printf "(our save also renames and syncs the folder; the .NET row writes in place, as the game did)\n"
    printf "(the game rows include building the save object and applying it; the .NET rows only (de)serialise)\n"
  }
  function row(label, o, d) {
    printf "%-44s %12.2f %12.2f %8.1f\n", label, ours[o], dotnet[d], dotnet[d] / ours[o]
  }
' "$tmp/dotnet.txt" "$tmp/ours.csv"

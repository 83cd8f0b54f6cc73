#!/usr/bin/env bash
# Measures the demo on a private virtual X server: the time from its start to
# the first frame on the server, the time from a synthesised click to the
# repainted frame, and its peak memory.
#   scripts/measure-x11.sh                 builds build/ and measures it once
#   scripts/measure-x11.sh [--runs N] DIR...  measures the given build folders
#       as they are, in turn, N times each (default 5), and prints the median
#       of every figure for each: builds compared in the same run, under the
#       same load, and by one measuring client (the last folder's), so that
#       every build is measured the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=""
if [[ "${1:-}" == "--runs" ]]; then runs=${2:?count}; shift 2; fi
if [[ $# -eq 0 && -z "$runs" ]]; then
  dir=build
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target camsetui-demo e2e_client >/dev/null
  exec tests/e2e/run-e2e.sh measure "$dir/tests/e2e/e2e_client" "$dir/tools/camsetui-demo/camsetui-demo" \
    sim/profiles/alpha.json
fi
dirs=("${@:-build}")
runs=${runs:-5}
client="${dirs[-1]}/tests/e2e/e2e_client"
work=$(mktemp -d "${TMPDIR:-/tmp}/camsetui-measure.XXXXXX")
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < runs; ++i)); do
  for d in "${dirs[@]}"; do
    key=$(echo "$d" | tr '/' '_')
    tests/e2e/run-e2e.sh measure "$client" "$d/tools/camsetui-demo/camsetui-demo" \
      sim/profiles/alpha.json >"$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
    sed -n 's/^first frame after start: \([0-9.]*\) ms$/\1/p' "$work/out" >>"$work/$key.first"
    sed -n 's/^input to repainted frame: median \([0-9.]*\) ms.*/\1/p' "$work/out" >>"$work/$key.input"
    sed -n 's/^peak memory (max RSS): \([0-9.]*\) MiB$/\1/p' "$work/out" >>"$work/$key.memory"
  done
done
median() { sort -g "$1" | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
for d in "${dirs[@]}"; do
  key=$(echo "$d" | tr '/' '_')
  echo "$d ($runs runs, medians):"
  echo "  first frame after start: $(median "$work/$key.first") ms"
  echo "  input to repainted frame: $(median "$work/$key.input") ms"
  echo "  peak memory (max RSS): $(median "$work/$key.memory") MiB"
done

#!/usr/bin/env bash
# Measures the demo on a private virtual X server: the time from its start to
# the first frame on the server, the time from a synthesised click to the
# repainted frame, and its peak memory.
#   scripts/measure-x11.sh [build-dir]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target camsetui-demo e2e_client >/dev/null
exec tests/e2e/run-e2e.sh measure "$dir/tests/e2e/e2e_client" "$dir/tools/camsetui-demo/camsetui-demo" \
  sim/profiles/alpha.json

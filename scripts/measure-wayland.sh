#!/usr/bin/env bash
# Measures the demo on a private headless sway: the time from its start to
# its main dialog's first frame, its peak memory, its wake-ups while the
# dialog is idle, and the time from a press of the compositor's virtual
# pointer to the presenter's commit of the repainted button.
#   scripts/measure-wayland.sh [DIR]   builds DIR (default build/) and measures it
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)" --target camsetui-demo wayland_bench >/dev/null
CAMSETUI_DEMO="$PWD/$dir/tools/camsetui-demo/camsetui-demo" CAMSETUI_SCALE=1 \
  exec tests/e2e/run-wayland.sh gtest "$dir/bench/wayland/wayland_bench" --benchmark_counters_tabular=true

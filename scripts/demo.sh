#!/usr/bin/env bash
# Builds the library and the demo host, then opens the camera-settings dialogs
# on the virtual camera. Extra arguments go to camsetui-demo, for example
#   scripts/demo.sh --camera beta
set -euo pipefail
cd "$(dirname "$0")/.."
"scripts/install-deps.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target camsetui-demo
exec build/tools/camsetui-demo/camsetui-demo "$@"

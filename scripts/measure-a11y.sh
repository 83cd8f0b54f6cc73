#!/usr/bin/env bash
# The accessibility bridge's figures, on a private virtual X server and a
# private session with at-spi2, pyatspi reading as a screen reader: the time
# to read the main dialog's whole tree (role, name and states of every
# object), the time from a Tab key press to its focus event at the reader,
# wake-ups and peak memory with the bus, and without a bus (and with
# accessibility turned off) the wake-ups, threads, descriptors and peak memory.
#   scripts/measure-a11y.sh [RUNS]     builds build/ and measures (default 20 runs each)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j 6 --target camsetui-demo e2e_client >/dev/null
exec tests/e2e/a11y/run-a11y.sh measure host="$PWD/$dir/tools/camsetui-demo/camsetui-demo" \
  profile="$PWD/sim/profiles/alpha.json" client="$PWD/$dir/tests/e2e/e2e_client" runs="${1:-20}"

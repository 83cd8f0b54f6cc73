#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/, writes a seed corpus
# of valid files and runs every target for a bounded time.
#   scripts/fuzz.sh              about 30 seconds per target
#   CAMSETUI_FUZZ_SECONDS=300 scripts/fuzz.sh
# A crash leaves its input in build-fuzz/artifacts/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${CAMSETUI_FUZZ_SECONDS:-30}"
dir=build-fuzz
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCAMSETUI_BUILD_TESTS=OFF -DCAMSETUI_BUILD_BENCH=OFF -DCAMSETUI_BUILD_FUZZ=ON \
  -DCMAKE_C_FLAGS="$instrument" -DCMAKE_CXX_FLAGS="$instrument" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target camsetui_fuzz

corpus="$dir/corpus"
rm -rf "$corpus/seeds"
"$dir/fuzz/camsetui_fuzz_seeds" "$corpus/seeds"
mkdir -p "$dir/artifacts"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for pair in pfd_values:pfd_values pfd_data:pfd_data camera_data:camera_data cps:cps tcd:tcd \
            wbd:wbd volume_list:volume_list; do
  target="fuzz_${pair%%:*}"
  seeds="$corpus/seeds/${pair##*:}"
  work="$corpus/$target"
  mkdir -p "$work"
  echo "== $target (${seconds}s)"
  if ! "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$dir/artifacts/$target-" "$work" "$seeds" \
       >"$dir/artifacts/$target.log" 2>&1; then
    echo "$target failed; see $dir/artifacts/$target.log"
    tail -n 30 "$dir/artifacts/$target.log"
    status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$dir/artifacts/$target.log" | tail -n 2
  fi
done
exit "$status"

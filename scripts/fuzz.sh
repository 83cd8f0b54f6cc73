#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/, writes a seed corpus
# of valid inputs and runs the targets.
#   scripts/fuzz.sh                  every target for about 30 seconds (CI)
#   CAMSETUI_FUZZ_SECONDS=300 scripts/fuzz.sh
#   scripts/fuzz.sh --long [TARGET...]
#                                    every target (or those named, e.g. fuzz_dialogs)
#                                    for at least 10 million executions, on
#                                    CAMSETUI_FUZZ_JOBS parallel jobs (default:
#                                    half the cores, at most 8); the corpus it
#                                    grows is merged, minimised, into fuzz/corpus/
#                                    and the figures go to build-fuzz/long-figures.txt
# Every run starts from the seeds and the kept corpus (fuzz/corpus/<target>/).
# A crash leaves its input in build-fuzz/artifacts/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
long=false
if [[ "${1:-}" == "--long" ]]; then
  long=true
  shift
fi
only=("$@")
seconds="${CAMSETUI_FUZZ_SECONDS:-30}"
executions="${CAMSETUI_FUZZ_EXECUTIONS:-10000000}"
cores=$(nproc)
jobs="${CAMSETUI_FUZZ_JOBS:-$(( cores / 2 < 1 ? 1 : (cores / 2 > 8 ? 8 : cores / 2) ))}"
dir=build-fuzz
root=$PWD
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCAMSETUI_BUILD_TESTS=OFF -DCAMSETUI_BUILD_BENCH=OFF -DCAMSETUI_BUILD_FUZZ=ON \
  -DCMAKE_C_FLAGS="$instrument" -DCMAKE_CXX_FLAGS="$instrument" >/dev/null
cmake --build "$dir" -j "$cores" --target camsetui_fuzz

corpus="$dir/corpus"
rm -rf "$corpus/seeds"
"$dir/fuzz/camsetui_fuzz_seeds" "$corpus/seeds"
mkdir -p "$dir/artifacts"
figures="$dir/long-figures.txt"
$long && : >"$figures"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export CAMSETUI_DISPLAY=headless
status=0
for name in pfd_values pfd_data camera_data cps tcd wbd volume_list caches files_convert files_cli \
    dialogs accessibility; do
  target="fuzz_$name"
  if [[ ${#only[@]} -gt 0 && ! " ${only[*]} " =~ " $target " ]]; then continue; fi
  # A target its build left out (the accessibility bridge without libdbus's headers).
  [[ -x "$dir/fuzz/$target" ]] || continue
  seeds="$corpus/seeds/$name"
  kept="fuzz/corpus/$target"
  work="$corpus/$target"
  mkdir -p "$work" "$kept"
  log="$dir/artifacts/$target.log"
  common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$dir/artifacts/$target-")
  if $long; then
    echo "== $target ($executions executions on $jobs jobs)"
    # Each job runs its share (libFuzzer writes the jobs' logs into the
    # folder it runs in); together they make at least $executions.
    jobdir="$dir/jobs/$target"
    rm -rf "$jobdir" && mkdir -p "$jobdir"
    (cd "$jobdir" && "$root/$dir/fuzz/$target" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$root/$dir/artifacts/$target-" \
       -runs=$(( (executions + jobs - 1) / jobs )) -jobs="$jobs" -workers="$jobs" \
       "$root/$work" "$root/$seeds" "$root/$kept") >"$log" 2>&1 || status=1
    done_runs=$(cat "$jobdir"/fuzz-*.log 2>/dev/null |
                sed -n 's/^stat::number_of_executed_units: //p' | awk '{s += $1} END {print s + 0}')
    # The kept corpus: the smallest set of inputs that keeps every feature found.
    merged="$corpus/$target.merged"
    rm -rf "$merged" && mkdir -p "$merged"
    if "$dir/fuzz/$target" -merge=1 "${common[@]}" "$merged" "$kept" "$work" "$seeds" \
         >>"$log" 2>&1; then
      rm -rf "$kept" && mv "$merged" "$kept"
    else
      echo "$target: the merge failed; see $log"
      status=1
    fi
    coverage=$("$dir/fuzz/$target" -runs=0 "$kept" 2>&1 | sed -n 's/.*INITED cov: \([0-9]*\) ft: \([0-9]*\).*/cov \1, ft \2/p' | tail -n 1)
    line="$target: $done_runs executions; kept corpus $(ls "$kept" | wc -l) inputs, $(du -sk "$kept" | cut -f1) KB; $coverage"
    echo "$line" | tee -a "$figures"
    if grep -q "ERROR: libFuzzer\|==ERROR\|runtime error" "$jobdir"/fuzz-*.log 2>/dev/null; then
      echo "$target failed; see $jobdir/fuzz-*.log"
      status=1
    fi
    continue
  fi
  echo "== $target (${seconds}s)"
  if ! "$dir/fuzz/$target" -max_total_time="$seconds" "${common[@]}" "$work" "$seeds" "$kept" \
       >"$log" 2>&1; then
    echo "$target failed; see $log"
    tail -n 30 "$log"
    status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$log" | tail -n 2
  fi
done
exit "$status"

#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh                      plain build in build/
#   scripts/test.sh --sanitize address,undefined   sanitized build in build-asan/
#   scripts/test.sh --sanitize thread    ThreadSanitizer build in build-tsan/ (all but the example hosts)
# The reliability sweep (tests/sweep) runs a fixed sample of its fault points
# in the plain and ThreadSanitizer runs and every point in the
# AddressSanitizer run, where LeakSanitizer checks it for leaks too;
# CAMSETUI_SWEEP=full in the environment runs every point in any of them.
set -euo pipefail
cd "$(dirname "$0")/.."
"scripts/install-deps.sh" --test

sanitize=""
if [[ "${1:-}" == "--sanitize" ]]; then sanitize="${2:?sanitizers}"; fi
case "$sanitize" in
  "") dir=build; filter=() ;;
  # The example hosts' own toolkits start threads of their own (GTK's text
  # stack initialises fontconfig on one) that race inside those libraries, and
  # so does libdecor's title-bar plugin (pango) on weston; the host loop they
  # use runs under ThreadSanitizer in the ui tests.
  thread) dir=build-tsan
    filter=(-E '^e2e_((a11y_|a11y_wayland_)?(gtk|qt)_host|wayland_gtk_host|wayland_qt_host_on_x|weston_libdecor)$') ;;
  *) dir=build-asan; filter=(); export CAMSETUI_SWEEP=full ;;
esac
jobs=$(nproc)

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAMSETUI_SANITIZE="$sanitize" \
  $([[ -n "$sanitize" ]] && echo -DCAMSETUI_BUILD_BENCH=OFF)
cmake --build "$dir" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${filter[@]}"

#!/usr/bin/env bash
# Builds everything in build-valgrind/ and runs the tests under Valgrind's
# memcheck: a test fails on an invalid read or write, a use of an undefined
# value or memory that is definitely lost. The end-to-end tests (programs
# started under a virtual X server by a script) are left out.
#   scripts/valgrind.sh              every test but the end-to-end ones
#   scripts/valgrind.sh -R Format    only the tests ctest selects so
#   scripts/valgrind.sh --journeys   the reliability sweep's journeys, each once without
#                                    faults: every dialog of every model kind (a few minutes)
set -euo pipefail
selection=()
if [[ "${1:-}" == "--journeys" ]]; then
  shift
  selection=(-R '^Journeys/Sweep[.]RunsWithoutFaults/')
  # Memcheck makes every step some thirty times slower; the sweep's hang
  # limit stretches with it.
  export CAMSETUI_SWEEP_HANG_SECONDS=120
fi
cd "$(dirname "$0")/.."
"scripts/install-deps.sh" --test --valgrind

dir=build-valgrind
# CTest starts every test program, and the test discovery, through this command.
memcheck="valgrind;--tool=memcheck;--error-exitcode=99;--leak-check=full"
memcheck+=";--errors-for-leak-kinds=definite;--show-leak-kinds=definite;--track-origins=yes"
memcheck+=";--num-callers=30;--suppressions=$PWD/scripts/valgrind.supp"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAMSETUI_SANITIZE= \
  -DCAMSETUI_BUILD_BENCH=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=$memcheck"
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -LE e2e "${selection[@]}" "$@"

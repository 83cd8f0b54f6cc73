#!/usr/bin/env bash
# Builds everything in build-valgrind/ and runs the tests under Valgrind's
# memcheck: a test fails on an invalid read or write, a use of an undefined
# value or memory that is definitely lost. The end-to-end tests (programs
# started under a virtual X server by a script) are left out.
#   scripts/valgrind.sh              every test but the end-to-end ones
#   scripts/valgrind.sh -R Format    only the tests ctest selects so
set -euo pipefail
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
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" -LE e2e "$@"

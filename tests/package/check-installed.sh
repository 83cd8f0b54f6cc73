#!/usr/bin/env bash
# Uses an installed camsetui as a host developer and a user would, from its
# prefix alone: a C host built with pkg-config, a C host and a virtual-camera
# host built with find_package(camsetui COMPONENTS sim), the demo headless
# with --snapshot, camsetui-files on the samples, the manual pages; with an
# end-to-end client, Help and F1 in the installed demo under a virtual X
# server as well.
#   check-installed.sh PREFIX WORK_DIR [RUN_E2E CLIENT PROFILE]
# PREFIX is an install prefix (cmake --install --prefix) or the usr folder of
# unpacked packages (dpkg-deb -x). CAMSETUI_HOST_FLAGS, when set, are added to
# the hosts' compiler flags (a sanitized install needs sanitized hosts).
set -uo pipefail
prefix=$(cd "$1" && pwd) work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work"
failures=0
ok() { echo "ok: $*"; }
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
run() {  # run WHAT COMMAND...: the command's output goes to the log
  local what=$1
  shift
  if "$@" >"$work/step.log" 2>&1; then ok "$what"; else fail "$what"; cat "$work/step.log" >&2; fi
}

library=$(find "$prefix/lib" -name 'libcamsetui.so.0' | head -n1)
[[ -n "$library" ]] || { fail "no libcamsetui.so.0 under $prefix/lib"; exit 1; }
libdir=$(dirname "$library")
# Nothing of a build tree: only what the prefix holds.
unset LD_LIBRARY_PATH PKG_CONFIG_PATH CMAKE_PREFIX_PATH

# pkg-config finds the package from its own place, so an unpacked root works.
if flags=$(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs camsetui); then
  # shellcheck disable=SC2086
  run "a C host builds with pkg-config" cc -std=c99 -Wall -Werror ${CAMSETUI_HOST_FLAGS:-} \
    "$here/host/host.c" $flags -o "$work/pc-host"
  run "the pkg-config host runs on the installed library" \
    env LD_LIBRARY_PATH="$libdir" "$work/pc-host"
else
  fail "pkg-config knows camsetui"
fi

# find_package(camsetui COMPONENTS sim): camsetui::camsetui and camsetui::sim.
run "hosts configure with find_package(camsetui COMPONENTS sim)" \
  cmake -S "$here/host" -B "$work/cmake-hosts" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="${CAMSETUI_HOST_FLAGS:-}" -DCMAKE_CXX_FLAGS="${CAMSETUI_HOST_FLAGS:-}"
run "the C and virtual-camera hosts build" cmake --build "$work/cmake-hosts" -j 4
run "the CMake C host runs" env LD_LIBRARY_PATH="$libdir" "$work/cmake-hosts/host"
run "the virtual-camera host runs the dialogs headless" \
  env LD_LIBRARY_PATH="$libdir" CAMSETUI_DISPLAY=headless "$work/cmake-hosts/sim-host"

# The installed programs find the installed library by themselves.
demo=$prefix/bin/camsetui-demo
run "the installed demo writes its snapshots" "$demo" --snapshot "$work/snapshots" --camera delta
for picture in main-dialog main-dialog-tab2 personal-functions-delta-tab9 parameters-settings-fixed-sets; do
  [[ -s "$work/snapshots/$picture.png" ]] || fail "the snapshot $picture.png was written"
done
files=$prefix/bin/camsetui-files
samples=$prefix/share/camsetui/samples
for kind in cps tcd wbd pfd; do
  compgen -G "$samples/*.$kind" >/dev/null || fail "a sample .$kind file is installed"
done
run "camsetui-files shows every installed sample" "$files" show "$samples"/*
run "camsetui-files plots an installed curve" "$files" plot "$samples/hard.tcd" -o "$work/hard.png"
run "a sample converts back to the same bytes" \
  sh -c '"$1" show --json "$2" | "$1" convert - -o "$3" && cmp "$2" "$3"' sh "$files" \
  "$samples/landscape.cps" "$work/landscape.cps"
# A sample that is not there is named, not a crash.
"$files" show "$samples/missing.cps" 2>"$work/missing.log"
status=$?
if [[ $status -eq 2 ]] && grep -q "missing.cps" "$work/missing.log"; then
  ok "a missing sample is named with status 2"
else
  fail "a missing sample is named with status 2 (status $status: $(cat "$work/missing.log"))"
fi

# The manual pages (installed plain or compressed).
for page in camsetui-files camsetui-demo; do
  man=$(find "$prefix/share/man/man1" -name "$page.1*" | head -n1)
  if [[ -z "$man" ]]; then
    fail "the manual page $page(1) is installed"
  elif command -v mandoc >/dev/null; then
    run "the manual page $page(1) reads without warnings" mandoc -T lint -W warning "$man"
  fi
done

# The help pages beside the library, and opened from the installed demo.
[[ -f "$libdir/CAMSETUI/context-2.html" ]] || fail "the help pages are beside the library"
if [[ $# -ge 5 ]]; then
  run "Help and F1 in the installed demo open its pages" "$3" help "$4" "$demo" "$5"
fi

if ((failures)); then
  echo "$failures installed-package checks failed" >&2
  exit 1
fi
rm -rf "$work"

#!/usr/bin/env bash
# Runs one end-to-end case on a private virtual X server.
#   run-e2e.sh scenario|lost|measure|host|wakeups|gtest|wm|help CLIENT DEMO PROFILE
# The server picks a free display number itself (-displayfd) and is stopped
# whatever happens; every wait has a deadline.
set -euo pipefail
mode=$1 client=$2 demo=$3 profile=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/camsetui-e2e.XXXXXX")
xvfb_pid=""
demo_pid=""
cleanup() {
  [[ -n "$demo_pid" ]] && kill -9 "$demo_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  if [[ -n "${CAMSETUI_E2E_KEEP:-}" ]]; then echo "files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_xvfb() {
  # A server of its own that ends with this script at the latest (timeout).
  # Room for the dialogs at the scale in force.
  local size=1024x768
  if [[ "${CAMSETUI_SCALE:-1}" =~ ^[2-4]$ ]]; then size=$((1024 * CAMSETUI_SCALE))x$((768 * CAMSETUI_SCALE)); fi
  timeout 300 Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    if [[ -s "$work/display" ]]; then break; fi
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; fi
    sleep 0.05
  done
  [[ -s "$work/display" ]] || { echo "Xvfb did not answer in time" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

start_xvfb
# X alone: a Wayland session around the run would take the dialogs.
unset CAMSETUI_DISPLAY WAYLAND_DISPLAY
# Sanitized builds: leaks of system libraries are theirs.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export TZ=UTC
# What the file dialog remembers stays with this run.
export XDG_STATE_HOME="$work/state"
case "$mode" in
  scenario|measure|host|wakeups)
    # host, wakeups: DEMO is one of the example hosts.
    timeout 100 "$client" "$mode" "$demo" "$profile" "$work"
    ;;
  lost)
    # The server goes away under an open dialog: the demo must end by itself,
    # not hang and not crash.
    cp "$profile" "$work/state.json"
    "$demo" --camera alpha --state "$work/state.json" >"$work/demo.log" 2>&1 &
    demo_pid=$!
    timeout 30 "$client" wait "Camera Settings" 15
    echo "ok: dialog shown"
    kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
    status=""
    for _ in $(seq 1 200); do
      if ! kill -0 "$demo_pid" 2>/dev/null; then
        set +e; wait "$demo_pid"; status=$?; set -e
        break
      fi
      sleep 0.05
    done
    [[ -n "$status" ]] || { echo "FAILED: the demo did not end after the server went away" >&2; exit 1; }
    demo_pid=""
    cat "$work/demo.log"
    if ((status >= 128)); then echo "FAILED: the demo died with signal $((status - 128))" >&2; exit 1; fi
    echo "ok: the demo ended with status $status"
    ;;
  help)
    # The help opened from DEMO (an installed one): the desktop's browser is a
    # program that notes each address it is given, and no desktop or mailcap
    # entry names another.
    mkdir -p "$work/empty"
    : >"$work/empty/mailcap"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s/opened"\n' "$work" >"$work/browser"
    chmod +x "$work/browser"
    unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
    BROWSER="$work/browser" MAILCAPS="$work/empty/mailcap" \
      XDG_DATA_HOME="$work/empty" XDG_DATA_DIRS="$work/empty" \
      XDG_CONFIG_HOME="$work/empty" XDG_CONFIG_DIRS="$work/empty" \
      timeout 100 "$client" help "$demo" "$profile" "$work"
    ;;
  gtest)
    # A test program of the presenter (CLIENT); DEMO and PROFILE are unused.
    timeout 100 "$client"
    ;;
  wm)
    # The same under a real window manager (openbox), for the tests that ask for one.
    timeout 100 openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 0.3  # it manages windows mapped before it was ready as well
    set +e
    CAMSETUI_E2E_WINDOW_MANAGER=1 timeout 100 "$client"
    status=$?
    set -e
    kill "$wm_pid" 2>/dev/null || true
    exit "$status"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

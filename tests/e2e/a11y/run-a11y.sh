#!/usr/bin/env bash
# Runs one accessibility case as a screen reader meets the dialogs: a private
# session bus (dbus-run-session) that starts at-spi2's bus launcher and
# registry as a desktop does, a private virtual X server, and pyatspi, the
# client library of screen readers, as the user.
#   run-a11y.sh CASE NAME=PATH...      (e.g. host=.../camsetui-demo)
# Every wait has a deadline; the server and the session end whatever happens.
set -euo pipefail
case=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/camsetui-a11y.XXXXXX")
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  if [[ -n "${CAMSETUI_E2E_KEEP:-}" ]]; then echo "files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

timeout 300 Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -s "$work/display" ]] || { echo "Xvfb did not answer in time" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# A session of its own: the launcher puts the accessibility bus's socket in
# the runtime folder, and settings live in memory.
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" GSETTINGS_BACKEND=memory
export TZ=UTC
unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE CAMSETUI_A11Y CAMSETUI_DISPLAY DBUS_SESSION_BUS_ADDRESS
export LSAN_OPTIONS="suppressions=$here/../lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$work"
timeout 240 dbus-run-session -- /usr/bin/python3 "$here/a11y_cases.py" "$case" "$work" "$@" \
  2> >(grep -v 'Failed to set fd limit' >&2)

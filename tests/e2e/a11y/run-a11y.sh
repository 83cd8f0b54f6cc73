#!/usr/bin/env bash
# Runs one accessibility case as a screen reader meets the dialogs: a private
# session bus (dbus-run-session) that starts at-spi2's bus launcher and
# registry as a desktop does, a private virtual X server (or Wayland
# compositor), and pyatspi, the
# client library of screen readers, as the user.
#   run-a11y.sh [--wayland] CASE NAME=PATH...      (e.g. host=.../camsetui-demo)
# --wayland: on a headless sway instead of Xvfb (keys through wtype).
# CAMSETUI_A11Y_MONITOR=1 logs the accessibility bus (dbus-monitor) into the
# work folder, which CAMSETUI_E2E_KEEP=1 keeps.
# Every wait has a deadline; the server and the session end whatever happens.
set -euo pipefail
wayland=false
if [[ "${1:-}" == "--wayland" ]]; then wayland=true; shift; fi
case=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/camsetui-a11y.XXXXXX")
chmod 755 "$work"
display_pid=""
cleanup() {
  [[ -n "$display_pid" ]] && kill "$display_pid" 2>/dev/null && wait "$display_pid" 2>/dev/null || true
  if [[ -n "${CAMSETUI_E2E_KEEP:-}" ]]; then echo "files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -m 700 "$work/runtime" "$work/home"

if $wayland; then
  mkdir -m 700 "$work/sway-runtime"
  # A headless sway without Xwayland, as tests/e2e/run-wayland.sh runs it;
  # it refuses to run as root, so as root it runs as camsetui-wayland.
  command -v sway >/dev/null || { echo "sway is not installed" >&2; exit 1; }
  as_user=()
  if [[ $(id -u) -eq 0 ]]; then
    user=camsetui-wayland
    id "$user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    chown "$user" "$work/sway-runtime"
    as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
  fi
  printf 'xwayland disable\noutput HEADLESS-1 resolution 1280x1024 scale 1\nseat seat0 fallback true\n' \
    >"$work/sway.config"
  chmod 644 "$work/sway.config"
  timeout 300 "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/sway-runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
  display_pid=$!
  socket="" ipc=""
  for _ in $(seq 1 200); do
    socket=$(cd "$work/sway-runtime" && ls wayland-* 2>/dev/null | grep -v lock | head -n1 || true)
    ipc=$(ls "$work/sway-runtime"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
    [[ -n "$socket" && -n "$ipc" ]] && break
    kill -0 "$display_pid" 2>/dev/null || { cat "$work/sway.log" >&2; echo "sway did not start" >&2; exit 1; }
    sleep 0.05
  done
  [[ -n "$socket" && -n "$ipc" ]] || { echo "sway did not answer in time" >&2; exit 1; }
  # By its whole path: a case may give a program another runtime folder.
  export WAYLAND_DISPLAY="$work/sway-runtime/$socket" SWAYSOCK="$ipc"
  unset DISPLAY
else
  timeout 300 Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  display_pid=$!
  for _ in $(seq 1 200); do
    [[ -s "$work/display" ]] && break
    kill -0 "$display_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
  done
  [[ -s "$work/display" ]] || { echo "Xvfb did not answer in time" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
fi

# A session of its own: the launcher puts the accessibility bus's socket in
# the runtime folder, and settings live in memory.
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" GSETTINGS_BACKEND=memory
export TZ=UTC
unset AT_SPI_BUS_ADDRESS NO_AT_BRIDGE CAMSETUI_A11Y CAMSETUI_DISPLAY DBUS_SESSION_BUS_ADDRESS
export LSAN_OPTIONS="suppressions=$here/../lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$work"
timeout 240 dbus-run-session -- /usr/bin/python3 "$here/a11y_cases.py" "$case" "$work" "$@" \
  2> >(grep -v 'Failed to set fd limit' >&2)

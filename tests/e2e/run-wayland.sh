#!/usr/bin/env bash
# Runs one end-to-end case on a private headless sway (no Xwayland, so that
# nothing can fall back to X). sway refuses to run as root: as root, it runs
# as the unprivileged user camsetui-wayland, made here when missing.
# CAMSETUI_E2E_OUTPUT_SCALE sets the output's scale (default 1).
#   run-wayland.sh gtest|lost|demo|host PROGRAM [ARGS...]
# gtest: PROGRAM is a test program; lost: PROGRAM is the demo, and the
# compositor is killed under its open dialog; demo, host: PROGRAM is the
# outside client (wayland_e2e_client), run as PROGRAM MODE ARGS... WORKDIR;
# x11-host: PROGRAM is the X client (e2e_client), run as PROGRAM host ARGS...
# WORKDIR with a private Xvfb beside sway, as Xwayland would be.
set -euo pipefail
mode=$1; shift
program=$1; shift

work=$(mktemp -d "${TMPDIR:-/tmp}/camsetui-wayland.XXXXXX")
chmod 755 "$work"
sway_pid=""
child_pid=""
cleanup() {
  [[ -n "$child_pid" ]] && kill -9 "$child_pid" 2>/dev/null || true
  [[ -n "$sway_pid" ]] && kill "$sway_pid" 2>/dev/null && wait "$sway_pid" 2>/dev/null || true
  if [[ -n "${CAMSETUI_E2E_KEEP:-}" ]]; then echo "files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

command -v sway >/dev/null || { echo "sway is not installed" >&2; exit 1; }
runtime="$work/runtime"
mkdir -m 700 "$runtime"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  user=camsetui-wayland
  id "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  chown "$user" "$runtime"
  as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
fi
cat >"$work/sway.config" <<CONFIG
xwayland disable
focus_on_window_activation smart
output HEADLESS-1 resolution 1280x960 scale ${CAMSETUI_E2E_OUTPUT_SCALE:-1}
seat seat0 fallback true
CONFIG
chmod 644 "$work/sway.config"
timeout 300 "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
sway_pid=$!
socket=""
for _ in $(seq 1 200); do
  socket=$(cd "$runtime" && ls wayland-* 2>/dev/null | grep -v lock | head -n1 || true)
  ipc=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
  [[ -n "$socket" && -n "$ipc" ]] && break
  kill -0 "$sway_pid" 2>/dev/null || { cat "$work/sway.log" >&2; echo "sway did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -n "$socket" && -n "$ipc" ]] || { echo "sway did not answer in time" >&2; exit 1; }
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc"
unset DISPLAY CAMSETUI_DISPLAY
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export TZ=UTC LANG=C.UTF-8
# What the file dialog remembers stays with this run.
export XDG_STATE_HOME="$work/state"

case "$mode" in
  gtest)
    timeout 100 "$program" "$@"
    ;;
  lost)
    # The compositor goes away under an open dialog: the demo ends by itself.
    "$program" --camera alpha >"$work/demo.log" 2>&1 &
    child_pid=$!
    for _ in $(seq 1 200); do
      swaymsg -t get_tree 2>/dev/null | grep -q '"app_id": "camsetui"' && break
      sleep 0.05
    done
    swaymsg -t get_tree | grep -q '"app_id": "camsetui"' || { echo "FAILED: no dialog" >&2; exit 1; }
    echo "ok: dialog shown"
    kill "$sway_pid"; wait "$sway_pid" 2>/dev/null || true; sway_pid=""
    status=""
    for _ in $(seq 1 200); do
      if ! kill -0 "$child_pid" 2>/dev/null; then
        set +e; wait "$child_pid"; status=$?; set -e
        break
      fi
      sleep 0.05
    done
    [[ -n "$status" ]] || { echo "FAILED: the demo did not end after the compositor went away" >&2; exit 1; }
    child_pid=""
    cat "$work/demo.log"
    if ((status >= 128)); then echo "FAILED: the demo died with signal $((status - 128))" >&2; exit 1; fi
    grep -q "connection to the Wayland compositor is lost" "$work/demo.log" ||
      { echo "FAILED: the loss was not reported" >&2; exit 1; }
    echo "ok: the demo ended with status $status"
    ;;
  x11-host)
    timeout 100 Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
      >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
    [[ -s "$work/display" ]] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
    set +e
    DISPLAY=":$(head -n1 "$work/display")" timeout 100 "$program" host "$@" "$work"
    status=$?
    set -e
    kill "$xvfb_pid" 2>/dev/null || true
    exit "$status"
    ;;
  demo|host)
    timeout 100 "$program" "$mode" "$@" "$work"
    ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac

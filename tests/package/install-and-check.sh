#!/bin/sh
# Installs the build into a prefix of its own and checks it as installed
# packages are checked (check-installed.sh).
#   install-and-check.sh CMAKE BUILD_DIR WORK_DIR [RUN_E2E CLIENT PROFILE]
set -u
cmake=$1 build=$2 work=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  exit 1
}
bash "$(dirname "$0")/check-installed.sh" "$work/prefix" "$work/check" "$@" || exit 1
rm -rf "$work"

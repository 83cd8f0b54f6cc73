#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. As root the
# missing ones are installed; otherwise the exact apt-get line is printed.
# With --list it only prints the packages the other options name.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev libpng-dev
  fonts-dejavu-core fonts-dejavu-extra
  libxcb1-dev libxcb-shm0-dev libx11-dev libxtst-dev
  libwayland-dev wayland-protocols libxkbcommon-dev libdecor-0-dev
  nlohmann-json3-dev libdbus-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# Only the test run needs these: fonts of other scripts (Japanese, Arabic,
# Devanagari, symbols and emoji) for the text tests, a virtual X server, a
# window manager, a headless Wayland compositor with its picture tool and
# weston (which draws no title bars, for libdecor's) for the end-to-end
# tests, a session bus with
# at-spi2 and pyatspi as the screen reader for the accessibility tests,
# clang for the fuzz targets, clang-format for the formatting check, SciPy
# for the independent spline reference, zsh for the files tool's completion
# test, GTK 3 and Qt 6 for the example hosts, which the build makes (and the
# end-to-end tests run) when they are there, mandoc for the manual pages'
# check and xdg-open for the installed help.
for option in "$@"; do
  case "$option" in
    --test) packages+=(fonts-noto-core fonts-noto-cjk fonts-symbola xvfb xauth openbox sway grim weston libdecor-0-plugin-1-cairo clang clang-format libclang-rt-14-dev python3 python3-scipy
      dbus at-spi2-core python3-pyatspi wtype
      zsh libgtk-3-dev qt6-base-dev mandoc xdg-utils) ;;
    --valgrind) packages+=(valgrind) ;;  # scripts/valgrind.sh
    --package) packages+=(debhelper lintian) ;;  # scripts/package.sh (dpkg-dev comes with build-essential)
    --list) list=1 ;;
  esac
done
if [[ -n ${list:-} ]]; then
  echo "${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi
if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

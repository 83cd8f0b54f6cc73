#!/bin/sh
# Installs the build into a prefix of its own and runs the installed programs
# from there, with nothing pointing them at the build tree: they find the
# installed library by themselves.
#   installed-programs.sh CMAKE BUILD_DIR WORK_DIR
set -u
cmake=$1 build=$2 work=$3
rm -rf "$work"
"$cmake" --install "$build" --prefix "$work/prefix" >"$work.log" 2>&1 || {
  cat "$work.log" >&2
  exit 1
}
bin=$work/prefix/bin
status=0
# No display: ShowCamSetUI answers 3, which only a loaded library can say.
demo=$(env -u DISPLAY -u WAYLAND_DISPLAY -u CAMSETUI_DISPLAY -u LD_LIBRARY_PATH \
  "$bin/camsetui-demo" 2>&1)
case $demo in
  *"ShowCamSetUI returned 3"*) ;;
  *) echo "the installed camsetui-demo did not run: $demo" >&2; status=1 ;;
esac
files=$(env -u LD_LIBRARY_PATH "$bin/camsetui-files" --version 2>&1) || {
  echo "the installed camsetui-files did not run: $files" >&2
  status=1
}
[ $status -ne 0 ] || rm -rf "$work" "$work.log"
exit $status

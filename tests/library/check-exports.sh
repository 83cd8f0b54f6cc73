#!/bin/sh
# The shared library exports its C interface and nothing else: every defined
# dynamic symbol is ShowCamSetUI or a Csu function, and ShowCamSetUI is there.
#   check-exports.sh NM LIBRARY
nm=$1
library=$2
symbols=$("$nm" -D --defined-only "$library" | awk '{ print $NF }') || exit 1
echo "$symbols" | grep -qx ShowCamSetUI || { echo "ShowCamSetUI is not exported" >&2; exit 1; }
others=$(echo "$symbols" | grep -vxE 'ShowCamSetUI|Csu[A-Za-z0-9]+')
if [ -n "$others" ]; then
  echo "exported besides the interface:" >&2
  echo "$others" >&2
  exit 1
fi

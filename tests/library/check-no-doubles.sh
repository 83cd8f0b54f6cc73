#!/bin/sh
# The archives the shared library is built from (every one under src/ but the
# test support) define none of the services' test doubles: those live in
# ui/testing and never ship.
#   check-no-doubles.sh NM BUILD_SRC_DIR
nm=$1
dir=$2
archives=$(find "$dir" -name '*.a' ! -path '*/testing/*')
[ -n "$archives" ] || { echo "no archives under $dir" >&2; exit 1; }
status=0
for archive in $archives; do
  found=$("$nm" -C --defined-only "$archive" 2>/dev/null |
    grep -oE 'csu::ui::(Fake[A-Za-z]*|Recording[A-Za-z]*|Memory(FileSystem|StateStore))::' | sort -u)
  if [ -n "$found" ]; then
    echo "$archive defines test doubles: $found" >&2
    status=1
  fi
done
exit $status

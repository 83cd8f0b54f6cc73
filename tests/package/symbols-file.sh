#!/bin/sh
# The Debian symbols file lists exactly what the shared library exports, so
# that a changed interface is noticed here, before the package build stops
# on it (dpkg-gensymbols -c4).
#   symbols-file.sh NM LIBRARY SYMBOLS_FILE
nm=$1 library=$2 file=$3
exported=$("$nm" -D --defined-only "$library" | awk '{ print $NF }' | sort) || exit 1
listed=$(sed -n 's/^ \([^@ ]*\)@Base .*/\1/p' "$file" | sort)
[ "$exported" = "$listed" ] && exit 0
echo "The library's exports and $file differ (< exported, > listed):" >&2
printf '%s\n' "$exported" >"${TMPDIR:-/tmp}/exported.$$"
printf '%s\n' "$listed" | diff "${TMPDIR:-/tmp}/exported.$$" - >&2
rm -f "${TMPDIR:-/tmp}/exported.$$"
echo "A symbol added to the interface goes into the symbols file with the version that first has it." >&2
exit 1

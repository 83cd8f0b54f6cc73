#!/usr/bin/env bash
# Every library that a packaged program or library opens at run time by its
# soname (dlopen, which dpkg-shlibdeps cannot see) comes from a package that
# its package, or the library package it depends on, names in Depends or
# Recommends. A soname is taken as opened at run time when the binary holds
# it as a string and does not link it.
#   runtime-libraries.sh DEB...                              built packages
#   runtime-libraries.sh --control debian/control PACKAGE:FILE...   a build tree's
#                                    binaries against what debian/control declares
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Package names in Depends and Recommends, alternatives included, one a line.
names_of() {
  sed 's/^[A-Za-z-]*://' | tr ',|' '\n\n' | sed 's/^ *//; s/[( ].*//; s/:.*//; /^\$/d; /^$/d'
}
declared_in_deb() {
  dpkg-deb -f "$1" Depends Recommends | names_of
}
declared_in_control() {  # CONTROL PACKAGE
  awk -v package="$2" '
    /^Package:/ { inside = ($2 == package) }
    inside && /^(Depends|Recommends):/ { field = 1; print; next }
    inside && field && /^ / { print; next }
    { field = 0 }' "$1" | names_of
}

# check PACKAGE DECLARED FILE: the runtime sonames of FILE against DECLARED.
check() {
  local package=$1 names=$2 file=$3
  [[ $(od -An -tx1 -N4 "$file" | tr -d ' \n') == 7f454c46 ]] || return 0
  local needed soname provider
  needed=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  for soname in $(strings -n 6 "$file" | grep -E '^lib[A-Za-z0-9_+.-]+\.so\.[0-9]+$' | sort -u); do
    grep -qx "$soname" <<<"$needed" && continue
    case "$soname" in libcamsetui.so.*) continue ;; esac
    provider=$(dpkg -S "*/$soname" 2>/dev/null | head -n1 | sed 's/:.*//')
    if [[ -z "$provider" ]]; then
      echo "$package: $(basename "$file") opens $soname, which no installed package holds" >&2
      status=1
    elif ! grep -qx "$provider" <<<"$names"; then
      echo "$package: $(basename "$file") opens $soname at run time, but neither Depends nor Recommends names $provider" >&2
      status=1
    fi
  done
}

if [[ "${1:-}" == "--control" ]]; then
  control=$2
  shift 2
  library=$(declared_in_control "$control" libcamsetui0)
  for pair in "$@"; do
    package=${pair%%:*} file=${pair#*:}
    names=$(declared_in_control "$control" "$package")
    grep -qx libcamsetui0 <<<"$names" && names+=$'\n'$library
    check "$package" "$names" "$file"
  done
else
  library_deb=""
  for deb in "$@"; do
    case "$(basename "$deb")" in libcamsetui0_*) library_deb=$deb ;; esac
  done
  for deb in "$@"; do
    package=$(dpkg-deb -f "$deb" Package)
    case "$package" in *-dbgsym) continue ;; esac
    root=$work/$package
    dpkg-deb -x "$deb" "$root"
    names=$(declared_in_deb "$deb")
    if [[ -n "$library_deb" ]] && grep -qx libcamsetui0 <<<"$names"; then
      names+=$'\n'$(declared_in_deb "$library_deb")
    fi
    while IFS= read -r -d '' file; do check "$package" "$names" "$file"; done \
      < <(find "$root" -type f -print0)
  done
fi
[[ $status -ne 0 ]] || echo "every library opened at run time is declared"
exit $status

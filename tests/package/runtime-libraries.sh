#!/usr/bin/env bash
# Every library that a packaged program or library opens at run time by its
# soname (dlopen, which dpkg-shlibdeps cannot see) comes from a package that
# its package, or the library package it depends on, names in Depends or
# Recommends. A soname is taken as opened at run time when the binary holds
# it as a string and does not link it.
#   runtime-libraries.sh DEB...
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# Package names of a .deb's Depends and Recommends, alternatives included.
declared() {
  dpkg-deb -f "$1" Depends Recommends | sed 's/^[A-Za-z-]*: //' | tr ',|' '\n\n' |
    sed 's/^ *//; s/[( ].*//; s/:.*//; /^$/d'
}

library_deb=""
for deb in "$@"; do
  case "$(basename "$deb")" in libcamsetui0_*) library_deb=$deb ;; esac
done

for deb in "$@"; do
  package=$(dpkg-deb -f "$deb" Package)
  case "$package" in *-dbgsym) continue ;; esac
  root=$work/$package
  dpkg-deb -x "$deb" "$root"
  names=$(declared "$deb")
  if [[ -n "$library_deb" ]] && grep -qx libcamsetui0 <<<"$names"; then
    names+=$'\n'$(declared "$library_deb")
  fi
  while IFS= read -r -d '' file; do
    [[ $(od -An -tx1 -N4 "$file" | tr -d ' \n') == 7f454c46 ]] || continue
    needed=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    for soname in $(strings -n 6 "$file" | grep -E '^lib[A-Za-z0-9_+.-]+\.so\.[0-9]+$' | sort -u); do
      grep -qx "$soname" <<<"$needed" && continue
      case "$soname" in libcamsetui.so.*) continue ;; esac
      provider=$(dpkg -S "*/$soname" 2>/dev/null | head -n1 | sed 's/:.*//')
      if [[ -z "$provider" ]]; then
        echo "$package: ${file#"$root"} opens $soname, which no installed package holds" >&2
        status=1
      elif ! grep -qx "$provider" <<<"$names"; then
        echo "$package: ${file#"$root"} opens $soname at run time, but neither Depends nor Recommends names $provider" >&2
        status=1
      fi
    done
  done < <(find "$root" -type f -print0)
done
[[ $status -ne 0 ]] || echo "every library opened at run time is declared"
exit $status

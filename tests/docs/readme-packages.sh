#!/bin/sh
# The README's lists of the packages that scripts/demo.sh and scripts/test.sh
# need name every package install-deps.sh installs for them.
#   readme-packages.sh SOURCE_DIR
top=$1
lists=$(sed -n '/^- `scripts\/demo.sh` needs/,/^- `scripts\/valgrind.sh`/p' "$top/README.md")
[ -n "$lists" ] || { echo "README: the package lists are not where they were" >&2; exit 1; }
status=0
for package in $("$top/scripts/install-deps.sh" --list --test --valgrind); do
  if ! printf '%s\n' "$lists" | grep -qE "(^|[ \`])$package([ \`]|\$)"; then
    echo "README does not list $package" >&2
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Builds the Debian packages (debian/) from the sources and checks them with
# lintian, which must report no error and no warning.
#   scripts/package.sh           the packages in build-deb/
#   scripts/package.sh --check   ... then unpacked into a root of their own and
#                                used from there (tests/package/check-installed.sh);
#                                Help and F1 under Xvfb too when build/ holds
#                                the end-to-end client (scripts/test.sh made it)
# Install them with: sudo apt install ./build-deb/*_$(dpkg --print-architecture).deb
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/install-deps.sh --package

out=$top/build-deb
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${version%-*}
rm -rf "$out"
mkdir -p "$out/src/camsetui-$upstream"
# The sources as the repository holds them, without any build folder.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=()
  while IFS= read -r -d '' f; do [[ -e "$f" ]] && files+=("$f"); done \
    < <(git ls-files -z --cached --others --exclude-standard)
  printf '%s\0' "${files[@]}" | tar --null -cf - -T - | tar -xf - -C "$out/src/camsetui-$upstream"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$out/src/camsetui-$upstream"
fi

echo "== dpkg-buildpackage"
start=$(date +%s)
(cd "$out/src/camsetui-$upstream" &&
  DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b \
    >"$out/build.log" 2>&1) || {
  tail -n 40 "$out/build.log" >&2
  echo "package.sh: dpkg-buildpackage failed (log: $out/build.log)" >&2
  exit 1
}
mv "$out/src"/*.deb "$out/src"/*.changes "$out/src"/*.buildinfo "$out/"
echo "built in $(($(date +%s) - start)) s:"
(cd "$out" && ls ./*.deb)

echo "== lintian"
changes=("$out"/*.changes)
lintian --fail-on error,warning --info "${changes[0]}"
echo "lintian: no error, no warning"

if [[ "${1:-}" == "--check" ]]; then
  echo "== the libraries opened at run time"
  tests/package/runtime-libraries.sh "$out"/*.deb
  echo "== the packages, unpacked and used"
  root=$out/root
  rm -rf "$root"
  for deb in "$out"/*.deb; do
    case "$deb" in *-dbgsym_*) continue ;; esac
    dpkg-deb -x "$deb" "$root"
  done
  e2e=()
  if [[ -x build/tests/e2e/e2e_client ]] && command -v Xvfb >/dev/null; then
    e2e=(tests/e2e/run-e2e.sh "$top/build/tests/e2e/e2e_client" "$top/sim/profiles/alpha.json")
  fi
  tests/package/check-installed.sh "$root/usr" "$out/check" "${e2e[@]}"
fi

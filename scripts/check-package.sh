#!/usr/bin/env bash
# Builds the Debian package (make package), installs it with dpkg -i, checks
# that the installed tool runs and that a program builds and runs against the
# installed library alone, then removes the package with dpkg -r and checks
# that nothing of it is left. Needs root (dpkg). A libzarf package installed
# before the check is removed first.
#
# usage: scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-${BUILD_DIR:-build}}
package=libzarf

fail() {
  echo "check-package: FAIL: $*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  fail "dpkg needs root"
fi

echo "== make package"
make --no-print-directory package BUILD_DIR="$build_dir"
deb=$(ls -t "$build_dir"/${package}_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package in $build_dir"
echo "package: $deb"

work=$(mktemp -d "${TMPDIR:-/tmp}/zarf-package-check.XXXXXX")
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then dpkg -r "$package" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The package's state as dpkg knows it: "ii" installed, "" unknown.
state() {
  dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | tr -d ' ' || true
}

if [ -n "$(state)" ] && [ "$(state)" != "un" ]; then
  echo "removing the $package package installed before the check"
  dpkg -P "$package" >/dev/null
fi

echo "== dpkg -i"
dpkg -i "$deb"
installed=1
dpkg -L "$package" >"$work/files.all"
while read -r f; do [ -d "$f" ] || echo "$f"; done <"$work/files.all" >"$work/files"

for f in /usr/bin/zarf /usr/include/zarf.h /usr/include/zarf_api.inc /usr/include/zarf_constants.h \
  /usr/include/zarf_errors.h /usr/include/zarf_errors.inc /usr/lib/libzarf.so /usr/lib/libzarf.so.0 /usr/lib/pkgconfig/zarf.pc \
  /usr/lib/cmake/zarf/zarfConfig.cmake /usr/share/man/man1/zarf.1 /usr/share/man/man3/libzarf.3; do
  grep -qx "$f" "$work/files" || fail "the package does not hold $f"
  [ -e "$f" ] || fail "$f is missing after dpkg -i"
done
# Listings are taken whole before grep: "grep -q" quitting early would fail a
# pipeline under pipefail.
cache=$(ldconfig -p)
grep -q "libzarf.so.0 " <<<"$cache" || fail "libzarf.so.0 is not in the loader cache"

echo "== installed zarf --version"
env -i PATH=/usr/bin:/bin zarf --version
used=$(ldd /usr/bin/zarf | awk '$1 == "libzarf.so.0" { print $3 }')
[ -n "$used" ] && [ "$(realpath "$used")" = "$(realpath /usr/lib/libzarf.so.0)" ] ||
  fail "the installed tool uses '$used', not the installed library"

echo "== a program built against the installed files"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -Werror tests/install/consumer.c -o "$work/consumer" \
  $(env -u PKG_CONFIG_PATH pkg-config --cflags --libs zarf)
mkdir "$work/run"
env -i PATH=/usr/bin:/bin "$work/consumer" "$work/run"
# The Python package: Debian's python3 imports it from dist-packages with
# the installed library, in a clean environment.
python_package=/usr/lib/python3/dist-packages/zarf
grep -qx "$python_package/__init__.py" "$work/files" || fail "the package does not hold $python_package"
if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  echo "== import zarf with the installed package"
  check_python=$PWD/tests/install/check_python.py
  (cd "$work/run" && env -i PATH=/usr/bin:/bin /usr/bin/python3 -B "$check_python" \
    "$python_package" /usr/lib/libzarf.so.0) || fail "import zarf after dpkg -i"
fi
if command -v man >/dev/null 2>&1; then
  man -w zarf >/dev/null && man -w 3 libzarf >/dev/null || fail "man cannot find the pages"
fi

echo "== dpkg -r"
dpkg -r "$package"
installed=0
while read -r f; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "$f is left after dpkg -r"
done <"$work/files"
[ ! -e /usr/lib/cmake/zarf ] || fail "/usr/lib/cmake/zarf is left after dpkg -r"
# Only the record of the removal script remains ("rc"); purging drops it.
case "$(state)" in "" | un | rc) ;; *) fail "dpkg still records $package as '$(state)'" ;; esac
dpkg -P "$package" >/dev/null
cache=$(ldconfig -p)
! grep -q "libzarf.so.0 " <<<"$cache" || fail "libzarf.so.0 is still in the loader cache"

echo "package check passed"

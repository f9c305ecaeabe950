#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds two consumers against
# the installed tree only: one through pkg-config, one through CMake's
# find_package(zarf). Both must run. A staged install (DESTDIR) must put the
# same files under the stage with the final prefix written into zarf.pc.
#
# usage: check_install.sh BUILD_DIR C_COMPILER CMAKE GENERATOR [EXTRA_C_FLAGS]
set -euo pipefail

build_dir=$1
cc=$2
cmake=$3
generator=$4
extra_flags=${5:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/zarf-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== install into $prefix"
"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install"; }

libdir=$(PKG_CONFIG_LIBDIR= PKG_CONFIG_PATH= pkg-config --variable=libdir \
  "$(find "$prefix" -name zarf.pc -print -quit)")
for f in "$libdir/libzarf.so" "$libdir/libzarf.so.0" "$prefix/include/zarf.h" \
  "$prefix/include/zarf_api.inc" "$prefix/include/zarf_constants.h" \
  "$prefix/include/zarf_errors.h" "$prefix/include/zarf_errors.inc" "$libdir/cmake/zarf/zarfConfig.cmake" \
  "$prefix/share/man/man1/zarf.1" "$prefix/share/man/man3/libzarf.3"; do
  [ -e "$f" ] || fail "missing $f"
done
[ -L "$libdir/libzarf.so" ] || fail "libzarf.so is not the development link"
soname=$(objdump -p "$libdir/libzarf.so" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libzarf.so.0" ] || fail "SONAME is '$soname'"

man1=$prefix/share/man/man1/zarf.1
man3=$prefix/share/man/man3/libzarf.3

# The tool is installed whenever the build made it, runs from there, and its
# man page has a section for every command with every option it takes.
if [ -x "$build_dir/tools/zarf/zarf" ]; then
  zarf=$prefix/bin/zarf
  [ -x "$zarf" ] || fail "the zarf tool was built but not installed"
  env -u LD_LIBRARY_PATH "$zarf" --version || fail "zarf --version"
  commands=$("$zarf" --help | awk '/^COMMANDS/ { on = 1; next } /^$/ { on = 0 } on { print $1 }')
  [ -n "$commands" ] || fail "zarf --help lists no commands"
  for command in $commands; do
    grep -q "^\.SS \"zarf $command" "$man1" || fail "zarf.1 has no section for zarf $command"
    for option in $("$zarf" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
      grep -qF -- "${option//-/\\-}" "$man1" || fail "zarf.1 does not describe zarf $command $option"
    done
  done
fi

# The man pages format without warnings.
if command -v groff >/dev/null 2>&1; then
  for page in "$man1" "$man3"; do
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
  done
fi

echo "== pkg-config consumer"
export PKG_CONFIG_LIBDIR=$libdir/pkgconfig
export PKG_CONFIG_PATH=
flags=$(pkg-config --cflags --libs zarf)
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -Werror $extra_flags "$here/consumer.c" -o "$work/pc_consumer" \
  $flags -Wl,-rpath,"$(pkg-config --variable=libdir zarf)"
uses_installed_library() {
  # Not "ldd | grep -q": grep quitting early would fail the pipeline.
  local listing
  listing=$(ldd "$1")
  grep -q "$libdir/libzarf.so.0" <<<"$listing"
}
uses_installed_library "$work/pc_consumer" || fail "pkg-config consumer does not use the installed library"
mkdir "$work/pc_run"
env -u LD_LIBRARY_PATH "$work/pc_consumer" "$work/pc_run"

# libzarf(3): its synopsis agrees with the installed header, and its example
# builds and runs against the installed tree.
if command -v man >/dev/null 2>&1; then
  MANWIDTH=250 man -l "$man3" 2>/dev/null | sed 's/^ *//' >"$work/libzarf.3.txt"
  {
    echo "#include <zarf.h>"
    sed -n '/^SYNOPSIS/,/^Link with/p' "$work/libzarf.3.txt" | sed -n '/^int32_t/,/;$/p'
    echo "int main(void) {"
    sed -n '/^EXAMPLES/,/^SEE ALSO/p' "$work/libzarf.3.txt" | sed '1d;$d'
    echo "return 0;"
    echo "}"
  } >"$work/man_example.c"
  grep -q "ZrfFileOpenExU_NT" "$work/man_example.c" || fail "no synopsis or example found in libzarf.3"
  # shellcheck disable=SC2086
  "$cc" -std=c99 -Wall -Wextra -Werror $extra_flags "$work/man_example.c" -o "$work/man_example" $flags \
    -Wl,-rpath,"$libdir" || fail "the synopsis or example of libzarf.3 does not compile"
  mkdir "$work/man_run"
  (cd "$work/man_run" && env -u LD_LIBRARY_PATH "$work/man_example") || fail "the example of libzarf.3 fails"
  [ -s "$work/man_run/run.zarf" ] || fail "the example of libzarf.3 wrote no file"
fi

# The Python package is installed with the library and loads the library of
# its own prefix, without ZARF_LIBRARY or a loader path.
if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  echo "== installed Python package"
  package=$(find "$prefix/lib" -path '*/dist-packages/zarf/__init__.py' -print -quit)
  [ -n "$package" ] || fail "the Python package zarf is not installed"
  package=$(dirname "$package")
  [ -L "$package/libzarf.so.0" ] || fail "$package has no link to the installed library"
  # A sanitized library needs its runtimes loaded before the interpreter's own.
  runtimes=$(ldd "$libdir/libzarf.so.0" | awk '$1 ~ /^lib(a|ub)san\./ { print $3 }' | paste -sd: -)
  mkdir "$work/py_run"
  (cd "$work/py_run" && env -u ZARF_LIBRARY -u LD_LIBRARY_PATH PYTHONPATH="$(dirname "$package")" \
    ${runtimes:+LD_PRELOAD=$runtimes ASAN_OPTIONS=detect_leaks=0} \
    /usr/bin/python3 -B "$here/check_python.py" "$package" "$libdir/libzarf.so.0") ||
    fail "import zarf from the installed package"
fi

echo "== CMake consumer"
"$cmake" -S "$here/cmake_consumer" -B "$work/cmake_build" -G "$generator" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$extra_flags" \
  -DCMAKE_PREFIX_PATH="$prefix" -DEXPECTED_ZARF_DIR="$libdir/cmake/zarf" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF \
  >"$work/cmake_configure.log" || { cat "$work/cmake_configure.log"; fail "consumer configure"; }
"$cmake" --build "$work/cmake_build" >"$work/cmake_build.log" ||
  { cat "$work/cmake_build.log"; fail "consumer build"; }
uses_installed_library "$work/cmake_build/cmake_consumer" ||
  fail "CMake consumer does not use the installed library"
mkdir "$work/cmake_run"
env -u LD_LIBRARY_PATH "$work/cmake_build/cmake_consumer" "$work/cmake_run"

echo "== staged install"
stage=$work/stage
DESTDIR=$stage "$cmake" --install "$build_dir" --prefix /opt/zarf-staged >"$work/stage.log" ||
  { cat "$work/stage.log"; fail "staged install"; }
(cd "$prefix" && find . ! -type d | sort) >"$work/prefix.list"
(cd "$stage/opt/zarf-staged" && find . ! -type d | sort) >"$work/stage.list"
diff "$work/prefix.list" "$work/stage.list" || fail "the staged install holds other files"
staged_pc=$(find "$stage" -name zarf.pc -print -quit)
grep -qx "prefix=/opt/zarf-staged" "$staged_pc" || fail "zarf.pc of the staged install: $(head -1 "$staged_pc")"

echo "install test passed"

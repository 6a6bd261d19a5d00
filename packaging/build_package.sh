#!/usr/bin/env bash
# Builds the Debian package qel_<version>-1_<arch>.deb in BUILD_DIR from a
# release build with Debian's hardening flags, and prints its path.
#   packaging/build_package.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Every date in the package (its files' and archive members' times, the
# changelog's entry) is the last commit's time, or the SOURCE_DATE_EPOCH
# given, so that two builds of one commit give the same bytes. Outside a
# git checkout (a source tarball) the top CMakeLists.txt's time stands in.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -c safe.directory="$source_dir" -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
  [ -n "$SOURCE_DATE_EPOCH" ] || SOURCE_DATE_EPOCH=$(stat -c %Y "$source_dir/CMakeLists.txt")
fi
export SOURCE_DATE_EPOCH
# QEL_PACKAGE_MAINTAINER, when set, names the package's Maintainer and the
# changelog's signer ("Name <address>"); the build directory keeps it.
maintainer=()
[ -n "${QEL_PACKAGE_MAINTAINER:-}" ] && maintainer=(-DQEL_PACKAGE_MAINTAINER="$QEL_PACKAGE_MAINTAINER")
# The flags Debian builds its packages with (stack protector, fortified
# functions, relocations read-only, immediate binding, a position-independent
# executable).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags maps the directory it runs in to "." in the debugging
# information; the build directory is mapped too, so that neither path
# reaches the program (its build ID included) wherever it is built.
mkdir -p "$build_dir"
build_abs=$(cd "$build_dir" && pwd)
cxxflags="$(cd "$source_dir" && dpkg-buildflags --get CXXFLAGS) $(cd "$source_dir" && dpkg-buildflags --get CPPFLAGS)"
cxxflags+=" -ffile-prefix-map=$build_abs=."
ldflags=$(cd "$source_dir" && dpkg-buildflags --get LDFLAGS)
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF -DQEL_DEBIAN_PACKAGE=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "${maintainer[@]}" >/dev/null
cmake --build "$build_dir" -j "$jobs" >/dev/null
rm -f "$build_dir"/qel_*.deb
if ! log=$(cd "$build_dir" && cpack -G DEB 2>&1); then
  printf '%s\n' "$log" >&2
  exit 1
fi
ls "$build_dir"/qel_*.deb

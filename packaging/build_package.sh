#!/usr/bin/env bash
# Builds the Debian package qel_<version>-1_<arch>.deb in BUILD_DIR from a
# release build with Debian's hardening flags, and prints its path.
#   packaging/build_package.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$1
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# The flags Debian builds its packages with (stack protector, fortified
# functions, relocations read-only, immediate binding, a position-independent
# executable).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQEL_TESTS=OFF -DQEL_DEBIAN_PACKAGE=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build_dir" -j "$jobs" >/dev/null
rm -f "$build_dir"/qel_*.deb
if ! log=$(cd "$build_dir" && cpack -G DEB 2>&1); then
  printf '%s\n' "$log" >&2
  exit 1
fi
ls "$build_dir"/qel_*.deb

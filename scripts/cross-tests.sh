#!/usr/bin/env bash
# Cross-builds Logtally for another CPU or for Windows and runs that build's
# tests under its emulator: the unit tests, the platform layer's tests, the
# end-to-end tests, and the sample board, whose bulletins and console must
# equal the native Linux build's byte for byte. Installs what is missing
# first (as root; otherwise it prints the apt-get line to run).
#
#   scripts/cross-tests.sh TARGET [cmake options for the cross build...]
#
# TARGET is aarch64, armhf, s390x, win64 or win32 (see
# scripts/cross-targets.sh).
#
# Build directories: build-TARGET-gtest (GoogleTest for the target),
# build-TARGET (Logtally for the target) and build (the native program);
# LOGTALLY_CROSS_BUILD_DIR and LOGTALLY_BUILD_DIR choose the last two. Wine
# runs in a prefix of its own inside the target's build directory.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/cross-targets.sh
. "$root/scripts/cross-targets.sh"
if [ $# -lt 1 ] || ! cross_target "$1"; then
  echo "usage: $0 aarch64|armhf|s390x|win64|win32 [cmake options...]" >&2
  exit 64
fi
target=$1
shift

cross_build=${LOGTALLY_CROSS_BUILD_DIR:-$root/build-$target}
linux_build=${LOGTALLY_BUILD_DIR:-$root/build}
gtest_build=$cross_build-gtest
toolchain_file=$root/cmake/$toolchain.cmake

# wine32 is an i386 package: Debian installs it once that architecture is
# added.
if [ "$target" = win32 ] && [ "$(id -u)" -eq 0 ] &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
"$root/scripts/setup.sh" "${packages[@]}" googletest

echo "== GoogleTest for $target"
if [ ! -f "$gtest_build/prefix/lib/libgtest.a" ]; then
  cmake -S /usr/src/googletest -B "$gtest_build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_PREFIX="$gtest_build/prefix" >/dev/null
  cmake --build "$gtest_build" -j2 >/dev/null
  cmake --install "$gtest_build" >/dev/null
fi
echo "built in $gtest_build/prefix"

echo "== the native Linux program, whose output is the reference"
# Several targets may be tested side by side: one of them builds it at a time.
mkdir -p "$linux_build"
flock "$linux_build/.reference.lock" sh -c \
  'cmake -S "$1" -B "$2" >/dev/null && cmake --build "$2" -j2 --target logtally >/dev/null' \
  sh "$root" "$linux_build"

echo "== cross-build for $target"
cmake -S "$root" -B "$cross_build" -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DGTest_DIR="$gtest_build/prefix/lib/cmake/GTest" \
  -DLOGTALLY_TESTS=ON -DLOGTALLY_LINUX_PROGRAM="$linux_build/logtally" "$@" >/dev/null
cmake --build "$cross_build" -j2
program=$cross_build/logtally
[ $windows -eq 1 ] && program=$program.exe
file "$program"

# How the target runs a program: the emulator that the build chose.
emulator=()
if [ $windows -eq 1 ]; then
  # The wine loader that the build chose for its tests (cmake/mingw-w64.cmake).
  emulator=("$(sed -n 's/^LOGTALLY_WINE:FILEPATH=//p' "$cross_build/CMakeCache.txt")")
  # A wineserver started with its standard streams away from ctest's pipes,
  # and stopped at the end: a server that a test starts would keep ctest
  # waiting.
  export WINEPREFIX=$cross_build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1 || true # one may be running already
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  wine wineboot </dev/null >/dev/null 2>&1
else
  emulator=("qemu-${toolchain%%-*}" -L "/usr/$toolchain")
fi

echo "== tests under ${emulator[0]}"
ctest --test-dir "$cross_build" --output-on-failure -j2

echo "== installation"
install_dir=$(mktemp -d)
cmake --install "$cross_build" --prefix "$install_dir" >/dev/null
# A Windows program is installed into the folder itself.
installed=$install_dir/bin/logtally
[ $windows -eq 1 ] && installed=$install_dir/logtally.exe
test -f "$installed"
# A Windows program is linked statically: it may need only DLLs that every
# Windows has.
if [ $windows -eq 1 ] && "$objdump" -p "$installed" | grep -i 'DLL Name' |
  grep -viE '(kernel32|advapi32|msvcrt|api-ms-win-[a-z0-9-]+)\.dll'; then
  echo "$(basename "$program") needs the DLLs above" >&2
  exit 1
fi
"${emulator[@]}" "$installed" --version </dev/null
rm -rf "$install_dir"

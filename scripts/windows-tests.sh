#!/usr/bin/env bash
# Cross-builds logtally.exe for 64-bit Windows with mingw-w64 and runs the
# Windows build's tests under wine: the unit tests, the Win32 layer's tests
# and the sample board, whose bulletins must equal the Linux build's.
# Installs what is missing first (as root; otherwise it prints the apt-get
# line to run).
#
#   scripts/windows-tests.sh [cmake options for the Windows build...]
#
# Build directories: build-windows-gtest (GoogleTest for Windows),
# build-windows (Logtally for Windows) and build (the Linux program);
# LOGTALLY_WINDOWS_BUILD_DIR and LOGTALLY_BUILD_DIR choose others. Wine runs
# in a prefix of its own inside the Windows build directory.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
windows_build=${LOGTALLY_WINDOWS_BUILD_DIR:-$root/build-windows}
linux_build=${LOGTALLY_BUILD_DIR:-$root/build}
gtest_build=$windows_build-gtest

# The posix-threads mingw-w64 compiler, wine for 64-bit programs and the
# GoogleTest sources.
"$root/scripts/setup.sh" g++-mingw-w64-x86-64 wine wine64 googletest

echo "== GoogleTest for Windows"
if [ ! -f "$gtest_build/prefix/lib/libgtest.a" ]; then
  cmake -S /usr/src/googletest -B "$gtest_build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_INSTALL_PREFIX="$gtest_build/prefix" >/dev/null
  cmake --build "$gtest_build" -j2 >/dev/null
  cmake --install "$gtest_build" >/dev/null
fi
echo "built in $gtest_build/prefix"

echo "== the Linux program, whose bulletins are the reference"
cmake -S "$root" -B "$linux_build" >/dev/null
cmake --build "$linux_build" -j2 --target logtally

echo "== cross-build"
cmake -S "$root" -B "$windows_build" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DGTest_DIR="$gtest_build/prefix/lib/cmake/GTest" \
  -DLOGTALLY_LINUX_PROGRAM="$linux_build/logtally" "$@"
cmake --build "$windows_build" -j2

echo "== tests under wine"
# A wineserver started with its standard streams away from ctest's pipes, and
# stopped at the end: a server that a test starts would keep ctest waiting.
export WINEPREFIX=$windows_build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1 || true  # one may be running already
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wine wineboot </dev/null >/dev/null 2>&1
ctest --test-dir "$windows_build" --output-on-failure -j2

echo "== installation"
install_dir=$(mktemp -d)
cmake --install "$windows_build" --prefix "$install_dir" >/dev/null
test -f "$install_dir/bin/logtally.exe"
# Linked statically: it may need only DLLs that every Windows has.
if x86_64-w64-mingw32-objdump -p "$install_dir/bin/logtally.exe" |
  grep -i 'DLL Name' | grep -viE '(kernel32|advapi32|msvcrt|api-ms-win-[a-z0-9-]+)\.dll'; then
  echo "logtally.exe needs the DLLs above" >&2
  exit 1
fi
wine "$install_dir/bin/logtally.exe" --version </dev/null
rm -rf "$install_dir"

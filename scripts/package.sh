#!/usr/bin/env bash
# Makes the packages into dist/ with cpack: the Debian packages
# logtally_VERSION-1_amd64.deb (the native build), _arm64.deb and
# _armhf.deb, and the Windows zips logtally-VERSION-win64.zip and -win32.zip
# (scripts/check-packages.sh checks them). Installs
# what is missing first (as root; otherwise it prints the apt-get line to
# run).
#
#   scripts/package.sh [amd64|aarch64|armhf|win64|win32...]   (all by default)
#
# Each package is made from the build that the tests use: build/ for amd64
# and build-TARGET for the others (see scripts/cross-tests.sh). A build
# directory that does not exist yet is configured without the tests.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/cross-targets.sh
. "$root/scripts/cross-targets.sh"
dist=$root/dist
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(amd64 aarch64 armhf win64 win32)

needed=()
for target in "${targets[@]}"; do
  [ "$target" = amd64 ] && continue
  if ! cross_target "$target"; then
    echo "package: unknown target $target" >&2
    exit 64
  fi
  needed+=("${packages[0]}")
done
"$root/scripts/setup.sh" "${needed[@]}"

mkdir -p "$dist"
for target in "${targets[@]}"; do
  echo "== $target"
  if [ "$target" = amd64 ]; then
    build=${LOGTALLY_BUILD_DIR:-$root/build}
    configure=()
  else
    cross_target "$target"
    build=$root/build-$target
    configure=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake")
    [ -f "$build/CMakeCache.txt" ] || configure+=(-DLOGTALLY_TESTS=OFF)
  fi
  cmake -S "$root" -B "$build" "${configure[@]}" >/dev/null
  cmake --build "$build" -j2 >/dev/null
  (cd "$build" && cpack -B "$dist/.cpack-$target" >/dev/null)
  for made in "$dist/.cpack-$target"/*.deb "$dist/.cpack-$target"/*.zip; do
    [ -f "$made" ] || continue
    mv "$made" "$dist/"
    echo "made dist/$(basename "$made")"
  done
  rm -rf "$dist/.cpack-$target"
done

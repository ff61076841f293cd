#!/usr/bin/env bash
# Builds Logtally and runs every test: installs what is missing first
# (scripts/setup.sh), then configures build/, builds and runs ctest.
# Extra arguments go to the configuration, e.g. -DLOGTALLY_WERROR=ON;
# LOGTALLY_BUILD_DIR chooses another build directory.
#
#   scripts/test.sh [cmake options...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LOGTALLY_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" "$@"
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2

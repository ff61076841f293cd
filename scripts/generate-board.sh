#!/usr/bin/env bash
# Lays out the generated board of SEED in DIR: Logtally.CFG, the caller
# logs and the bulletin side as the board checks meet them (the same seed
# gives the same board, with today's date in its dated lines), and says
# what the board holds. Builds build/logtally-boards first if need be
# (LOGTALLY_BUILD_DIR chooses another build directory). A state that
# needs a mount (a full disk, a FAT file system) is laid out without it.
#
#   scripts/generate-board.sh SEED DIR
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LOGTALLY_BUILD_DIR:-$root/build}
if [ $# -ne 2 ]; then
  echo "usage: $0 SEED DIR" >&2
  exit 64
fi
if [ ! -x "$build/logtally-boards" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j2 --target logtally-boards >/dev/null
fi
exec "$build/logtally-boards" generate "$1" "$2"

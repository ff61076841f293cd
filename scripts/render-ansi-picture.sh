#!/usr/bin/env bash
# Makes docs/ansi-bulletin.png, the picture of the ANSI bulletin in the
# README, from a real run of the sample board of examples/.
#
#   scripts/render-ansi-picture.sh
#
# Needs ansilove (Debian package ansilove). The build goes to build/ in the
# repository (LOGTALLY_BUILD_DIR chooses another). The logs are dated today,
# because the program reads the system date; the bulletin shows no date of
# the day, so the picture comes out the same on any day.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LOGTALLY_BUILD_DIR:-$root/build}
picture=$root/docs/ansi-bulletin.png
# Run as root, the program refuses a board under a directory that others
# may change, such as /tmp: the board goes where root's tests put theirs.
mkdir -p "$build"
board=$(mktemp -d "$(bash "$root/scripts/test-scratch-dir.sh" "$build")/logtally-picture.XXXXXX")
trap 'rm -rf "$board"' EXIT

command -v ansilove >/dev/null || {
  echo "render: ansilove is missing (apt-get install ansilove)" >&2
  exit 1
}

if ! { cmake -S "$root" -B "$build" &&
  cmake --build "$build" -j2 --target logtally; } >"$board/build.log" 2>&1; then
  cat "$board/build.log" >&2
  echo "render: the build failed" >&2
  exit 1
fi

"$root/examples/make-caller-logs.sh" "$board"
if ! (cd "$board" && "$build/logtally") >"$board/console.txt" 2>&1; then
  cat "$board/console.txt" >&2
  echo "render: logtally failed" >&2
  exit 1
fi

# 80 columns in the PC font of code page 437, 9 pixels a column as on a VGA
# text screen.
mkdir -p "$(dirname "$picture")"
ansilove -q -c 80 -b 9 -o "$picture" "$board/BULLETIN.ANS"
echo "wrote $picture"

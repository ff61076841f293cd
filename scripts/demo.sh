#!/usr/bin/env bash
# Builds Logtally, runs it on the sample board of examples/ with today's date
# and shows what it printed and both bulletins it wrote.
#
#   scripts/demo.sh
#
# Installs what is missing first (scripts/setup.sh). The build goes to build/ in the repository (LOGTALLY_BUILD_DIR chooses
# another); the board is laid out in a temporary directory that is removed at
# exit. Bulletins are code page 437 with CR LF line ends; they are shown
# converted to UTF-8 without the CRs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LOGTALLY_BUILD_DIR:-$root/build}
# Run as root, the program refuses a board under a directory that others
# may change, such as /tmp: the board goes where root's tests put theirs.
mkdir -p "$build"
board=$(mktemp -d "$(bash "$root/scripts/test-scratch-dir.sh" "$build")/logtally-demo.XXXXXX")
trap 'rm -rf "$board"' EXIT

"$root/scripts/setup.sh"

# Only the program is built; its output is shown only when the build fails.
if ! { cmake -S "$root" -B "$build" &&
  cmake --build "$build" -j2 --target logtally; } >"$board/build.log" 2>&1; then
  cat "$board/build.log" >&2
  echo "demo: the build failed" >&2
  exit 1
fi

"$root/examples/make-caller-logs.sh" "$board"

from_cp437() { iconv -f CP437 -t UTF-8 "$1" | tr -d '\r'; }

echo "== logtally, run in the sample board"
# Standard output is a pipe, so the console comes out as plain lines.
status=0
(cd "$board" && "$build/logtally") | cat || status=$?
if [ "$status" -ne 0 ]; then
  echo "demo: logtally failed with exit code $status" >&2
  exit "$status"
fi

echo
echo "== Plain bulletin (BULLETIN.TXT)"
from_cp437 "$board/BULLETIN.TXT"

echo
echo "== ANSI bulletin (BULLETIN.ANS)"
# The bulletin's leading erase-screen sequence is left out so that the lines
# above stay on the screen.
from_cp437 "$board/BULLETIN.ANS" | sed 's/\x1b\[2J//'
printf '\033[0m'

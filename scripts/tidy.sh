#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the files of src/ that
# the build compiles, as its compile_commands.json gives them, and the
# headers of src/ they include. Any finding fails the run; the compiler's
# own warnings are the build's business (under -Werror too), not tidy's.
#
#   scripts/tidy.sh [BUILD_DIR]     (default build/, configured if needed)
#
# LOGTALLY_TIDY_JOBS sets how many files are checked at once (default 2).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
jobs=${LOGTALLY_TIDY_JOBS:-2}
"$root/scripts/setup.sh" clang-tidy
[ -f "$build/compile_commands.json" ] || cmake -S "$root" -B "$build" >/dev/null

sources=$(sed -n 's/^ *"file": "\(.*\)",*$/\1/p' "$build/compile_commands.json" |
  grep "^$root/src/" | sort -u) || true
if [ -z "$sources" ]; then
  echo "tidy: $build/compile_commands.json names no file of $root/src" >&2
  exit 1
fi
findings=$(mktemp)
trap 'rm -f "$findings"' EXIT
echo "$sources" |
  xargs -r -P "$jobs" -n 4 clang-tidy -p "$build" --quiet \
    --header-filter="^$root/src/" --extra-arg=-Wno-error >"$findings" 2>/dev/null ||
  status=$?
if [ "${status:-0}" -ne 0 ]; then
  cat "$findings"
  echo "tidy: $(grep -E '(warning|error):' "$findings" | sort -u | wc -l) finding(s)" >&2
  exit 1
fi
echo "tidy: no findings in src/"

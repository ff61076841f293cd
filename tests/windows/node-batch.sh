#!/usr/bin/env bash
# Runs the node start-up batch file examples/startup/NODE.BAT with cmd
# (under EMULATOR) and logtally.exe on the sample board: after a good run
# the board is loaded; after a failed one the batch file names the exit
# code, keeps the bulletins and still loads the board.
#
#   tests/windows/node-batch.sh EMULATOR LOGTALLY_EXE
set -euo pipefail

emulator=$1 program=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/logtally-node.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The batch file with the board directory changed, as a sysop does, on the
# drive Z: that wine gives the Linux root; CR LF line ends, as cmd wants.
board=$scratch/board
"$root/examples/make-caller-logs.sh" "$board"
cp "$program" "$board/LOGTALLY.EXE"
windows_board="Z:${board//\//\\}"
sed -e "s|^CD /D C:\\\\BBS\$|CD /D ${windows_board//\\/\\\\}|" -e 's/$/\r/' \
  "$root/examples/startup/NODE.BAT" >"$board/NODE.BAT"

run() { "$emulator" cmd /c "$windows_board\\NODE.BAT" </dev/null >"$scratch/out" 2>&1; }
fail() {
  echo "$1" >&2
  cat "$scratch/out" >&2
  exit 1
}
expect() { grep -q "^$1" "$scratch/out" || fail "no line \"$1\""; }

run || fail "the batch file failed after a good run"
expect "All done"
expect "Load the board software here."
if grep -q "exit code" "$scratch/out"; then fail "a failure named after a good run"; fi

cp "$board/BULLETIN.TXT" "$scratch/bulletin"
rm "$board/Logtally.CFG"
run || fail "the batch file failed"
expect "Logtally: a file was not found"
expect "Logtally ended with exit code 2;"
expect "Load the board software here."
cmp -s "$board/BULLETIN.TXT" "$scratch/bulletin" || fail "the bulletin changed"
echo "NODE.BAT: loads the board after a good run and after a failed one"

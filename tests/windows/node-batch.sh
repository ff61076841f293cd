#!/usr/bin/env bash
# Runs the node start-up batch file examples/startup/NODE.BAT with cmd
# (under EMULATOR): with logtally.exe on the sample board (after a good run
# the board is loaded; after a failed one the batch file names the exit
# code, keeps the bulletins and still loads the board), then with a
# stand-in that ends with each exit code the manual lists, checking what
# the batch file says of the bulletins and whether it loads the board.
#
#   tests/windows/node-batch.sh EMULATOR LOGTALLY_EXE STAND_IN_EXE
set -euo pipefail

emulator=$1 program=$2 stand_in=$3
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
has() { grep -qF "$1" "$scratch/out"; }
expect() { grep -q "^$1" "$scratch/out" || fail "no line \"$1\""; }

run || fail "the batch file failed after a good run"
expect "All done"
expect "Load the board software here."
if has "exit code"; then fail "a failure named after a good run"; fi

cp "$board/BULLETIN.TXT" "$scratch/bulletin"
rm "$board/Logtally.CFG"
run || fail "the batch file failed"
expect "Logtally: a file was not found"
expect "Logtally ended with exit code 2;"
expect "Load the board software here."
cmp -s "$board/BULLETIN.TXT" "$scratch/bulletin" || fail "the bulletin changed"

# Each exit code: what the batch file must say (empty: nothing of its own),
# and whether it loads the board. 0 and 74 mean the bulletins were
# replaced, 71 to 73 that one is neither earlier nor new; every other code
# that the earlier ones are in place.
cp "$stand_in" "$board/LOGTALLY.EXE"
replaced="the bulletins were replaced"
kept="the earlier bulletins are in place"
while IFS='|' read -r code says loads; do
  LOGTALLY_STAND_IN_CODE=$code run || fail "exit code $code: the batch file failed"
  what="exit code $code"
  has "stand-in ran" || fail "$what: the program did not run"
  if [ -z "$says" ]; then
    [ "$(tr -d '\r' <"$scratch/out")" = "stand-in ran
Load the board software here." ] || fail "$what: more than the board was shown"
  else
    has "$says" || fail "$what: no \"$says\""
  fi
  case $code in
    0 | 74 | 71 | 72 | 73) ! has "$kept" || fail "$what: told the earlier bulletins are kept" ;;
    *) has "$kept" || fail "$what: not told the earlier bulletins are kept"
       ! has "$replaced" || fail "$what: told the bulletins were replaced" ;;
  esac
  if [ "$loads" = yes ]; then
    has "Load the board software here." || fail "$what: no board loaded"
  else
    ! has "Load the board" || fail "$what: the board was loaded"
  fi
done <<'CODES'
0||yes
74|the bulletins were replaced|yes
71|could not be left as it was|yes
72|could not be left as it was|yes
73|could not be left as it was|yes
2|a file was not found|yes
5|ended with exit code 5;|yes
64|ended with exit code 64;|yes
66|ended with exit code 66;|yes
77|ended with exit code 77;|yes
78|Logtally.CFG was refused|yes
106|ended with exit code 106;|yes
255|a file stayed locked|yes
130|was stopped|no
CODES
echo "NODE.BAT: loads the board after a good run and after a failed one," \
  "and tells each exit code truly"

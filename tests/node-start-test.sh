#!/usr/bin/env bash
# Runs the Linux node start-up lines of examples/startup/node-start.sh: with
# the built logtally on the sample board (after a good run the board is
# loaded; after a failed one the script names the failure, keeps the
# bulletins and still loads the board), then with a stand-in that ends with
# each exit code the manual lists, checking what the script says of the
# bulletins and whether it loads the board.
#
#   tests/node-start-test.sh LOGTALLY
set -euo pipefail

program=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/logtally-node.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The sample's lines with the board directory changed, as a sysop does.
board=$scratch/board
"$root/examples/make-caller-logs.sh" "$board"
sed "s|^cd /srv/bbs |cd '$board' |" "$root/examples/startup/node-start.sh" \
  >"$scratch/node-start.sh"

status=0
run() {
  status=0
  LOGTALLY=$1 sh "$scratch/node-start.sh" >"$scratch/out" 2>"$scratch/err" || status=$?
}
fail() {
  echo "$1" >&2
  cat "$scratch/out" "$scratch/err" >&2
  exit 1
}

run "$program"
[ "$status" -eq 0 ] || fail "the start-up failed after a good run"
grep -q '^All done' "$scratch/out" || fail "logtally did not run"
grep -q '^load the board software here$' "$scratch/out" || fail "no board loaded"
[ ! -s "$scratch/err" ] || fail "a failure was reported after a good run"

cp "$board/BULLETIN.TXT" "$scratch/bulletin"
rm "$board/Logtally.CFG"
run "$program"
[ "$status" -eq 0 ] || fail "the start-up failed"
grep -q 'a file was not found' "$scratch/err" || fail "the missing file was not named"
grep -q '^load the board software here$' "$scratch/out" || fail "no board loaded"
cmp -s "$board/BULLETIN.TXT" "$scratch/bulletin" || fail "the bulletin changed"

# Each exit code: what the script must say on standard error (empty: nothing),
# and whether it loads the board. 0 and 74 mean the bulletins were
# replaced, 71 to 73 that one is neither earlier nor new; every other code
# that the earlier ones are in place.
cat >"$scratch/stand-in" <<'STANDIN'
#!/bin/sh
echo "stand-in ran"
exit "$STANDIN_CODE"
STANDIN
chmod +x "$scratch/stand-in"
replaced="the bulletins were replaced"
kept="the earlier bulletins are in place"
while IFS='|' read -r code says loads; do
  STANDIN_CODE=$code run "$scratch/stand-in"
  what="exit code $code"
  grep -q '^stand-in ran$' "$scratch/out" || fail "$what: the program did not run"
  if [ -z "$says" ]; then
    [ ! -s "$scratch/err" ] || fail "$what: a failure was reported"
  else
    grep -qF "$says" "$scratch/err" || fail "$what: no \"$says\""
  fi
  case $code in
    0 | 74 | 71 | 72 | 73) ! grep -qF "$kept" "$scratch/err" || fail "$what: told the earlier bulletins are kept" ;;
    *) grep -qF "$kept" "$scratch/err" || fail "$what: not told the earlier bulletins are kept"
       ! grep -qF "$replaced" "$scratch/err" || fail "$what: told the bulletins were replaced" ;;
  esac
  if [ "$loads" = yes ]; then
    [ "$status" -eq 0 ] || fail "$what: the script ended with $status"
    grep -q '^load the board software here$' "$scratch/out" || fail "$what: no board loaded"
  else
    [ "$status" -eq "$code" ] || fail "$what: the script ended with $status"
    ! grep -q 'load the board' "$scratch/out" || fail "$what: the board was loaded"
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
77|refused to run as root|yes
78|Logtally.CFG was refused|yes
106|ended with exit code 106;|yes
255|a file stayed locked|yes
129|stopped by a signal|no
130|stopped by a signal|no
143|stopped by a signal|no
CODES
echo "node-start.sh: loads the board after a good run and after a failed one," \
  "and tells each exit code truly"

#!/usr/bin/env bash
# Runs the Linux node start-up lines of examples/startup/node-start.sh with
# the built logtally on the sample board: after a good run the board is
# loaded; after a failed one the script names the failure, keeps the
# bulletins and still loads the board.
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

run() { LOGTALLY=$program sh "$scratch/node-start.sh" >"$scratch/out" 2>"$scratch/err"; }
fail() {
  echo "$1" >&2
  cat "$scratch/out" "$scratch/err" >&2
  exit 1
}

run || fail "the start-up failed after a good run"
grep -q '^All done' "$scratch/out" || fail "logtally did not run"
grep -q '^load the board software here$' "$scratch/out" || fail "no board loaded"
[ ! -s "$scratch/err" ] || fail "a failure was reported after a good run"

cp "$board/BULLETIN.TXT" "$scratch/bulletin"
rm "$board/Logtally.CFG"
run || fail "the start-up failed"
grep -q 'a file was not found' "$scratch/err" || fail "the missing file was not named"
grep -q '^load the board software here$' "$scratch/out" || fail "no board loaded"
cmp -s "$board/BULLETIN.TXT" "$scratch/bulletin" || fail "the bulletin changed"
echo "node-start.sh: loads the board after a good run and after a failed one"

#!/usr/bin/env bash
# Runs logtally.exe (under EMULATOR) on the sample board while a viewer (the
# helper program, deny-write) holds the ANSI bulletin, so that its create
# is reported and retried after the plain bulletin's new file is made:
#   - the viewer lets go after a few seconds: the run ends well and both
#     bulletins are replaced;
#   - the viewer holds past all attempts (RETRY_COUNT=2): the run fails;
#   - the run is stopped with SIGINT while it waits (wine delivers it as
#     Ctrl-C to the console handler): exit code 130.
# Then a viewer that shares everything holds the plain bulletin, which
# passes the create but fails the rename (reported naming that bulletin):
#   - the viewer lets go: the run ends well;
#   - the run is stopped with SIGINT while it waits to rename again.
# A failed or stopped run must leave both earlier bulletins byte for byte,
# and no run may leave a new file or another name of one behind.
#
#   tests/windows/held-bulletin.sh EMULATOR LOGTALLY_EXE SHARE_HOLDER_EXE
set -euo pipefail

emulator=$1 program=$2 holder=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/logtally-windows.XXXXXX")
holder_pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  [ -z "$holder_pid" ] || wait "$holder_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
create_report=" DOS error [ACCESS DENIED] on file [BULLETIN.ANS] during [CREAT]"
rename_report=" DOS error [ACCESS DENIED] on file [BULLETIN.TXT] during [RENAME]"
report=$create_report
status=0

fail() {
  echo "$case: $*"
  cat "$board/console.txt" 2>/dev/null || true
  status=1
}

# Lays out a board with earlier bulletins and starts the viewer (deny-write
# on the ANSI bulletin, or the mode and bulletin given); it lets go when fd 3
# is closed.
start_viewer() {
  local mode=${1:-deny-write} held=${2:-BULLETIN.ANS}
  board=$scratch/$case
  "$root/examples/make-caller-logs.sh" "$board"
  printf 'earlier plain\r\n' >"$board/BULLETIN.TXT"
  printf 'earlier ansi\r\n' >"$board/BULLETIN.ANS"
  mkfifo "$scratch/$case.release"
  (cd "$board" && exec "$emulator" "$holder" "$mode" "$held" \
    <"$scratch/$case.release" >"$scratch/$case.holder") &
  holder_pid=$!
  exec 3>"$scratch/$case.release"
  for _ in $(seq 200); do
    grep -q holding "$scratch/$case.holder" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "$case: the viewer never held the bulletin" >&2
  exit 1
}

stop_viewer() {
  exec 3>&-
  wait "$holder_pid" || true
  holder_pid=
}

# Waits until the run's console shows the report of the held bulletin.
await_report() {
  for _ in $(seq 300); do
    grep -qF "$report" "$board/console.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no report of the held bulletin"
}

expect_earlier_bulletins() {
  [ "$(cat "$board/BULLETIN.TXT")" = $'earlier plain\r' ] ||
    fail "the plain bulletin changed"
  [ "$(cat "$board/BULLETIN.ANS")" = $'earlier ansi\r' ] ||
    fail "the ANSI bulletin changed"
}

expect_no_new_file() {
  local entries
  entries=$(cd "$board" && ls -A | tr '\n' ' ')
  [ "$entries" = "BULLETIN.ANS BULLETIN.TXT Logtally.CFG console.txt logs " ] ||
    fail "files left in the board: $entries"
}

case=released
start_viewer
(cd "$board" && exec "$emulator" "$program" </dev/null >console.txt 3>&-) &
run=$!
await_report
sleep 2
stop_viewer
code=0
wait $run || code=$?
[ $code -eq 0 ] || fail "exit code $code"
grep -q "Congrats\|There has been a total" "$board/BULLETIN.TXT" ||
  fail "the plain bulletin was not replaced"
grep -q "$(printf '\033')" "$board/BULLETIN.ANS" ||
  fail "the ANSI bulletin was not replaced"
expect_no_new_file

case=held
start_viewer
code=0
(cd "$board" && RETRY_COUNT=2 exec "$emulator" "$program" </dev/null 3>&- \
  >console.txt) || code=$?
stop_viewer
[ "$(grep -cF "$report" "$board/console.txt")" -eq 2 ] ||
  fail "not two reports"
[ $code -ne 0 ] || fail "exit code 0"
expect_earlier_bulletins
expect_no_new_file

case=interrupted
start_viewer
(cd "$board" && RETRY_COUNT=100 exec "$emulator" "$program" </dev/null 3>&- \
  >console.txt) &
run=$!
await_report
kill -INT $run
code=0
wait $run || code=$?
stop_viewer
[ $code -eq 130 ] || fail "exit code $code, not 130"
expect_earlier_bulletins
expect_no_new_file

report=$rename_report
case=rename-released
start_viewer share-all BULLETIN.TXT
(cd "$board" && exec "$emulator" "$program" </dev/null >console.txt 3>&-) &
run=$!
await_report
stop_viewer
code=0
wait $run || code=$?
[ $code -eq 0 ] || fail "exit code $code"
grep -q "$(printf '\033')" "$board/BULLETIN.ANS" ||
  fail "the ANSI bulletin was not replaced"
expect_no_new_file

case=rename-interrupted
start_viewer share-all BULLETIN.TXT
(cd "$board" && RETRY_COUNT=100 exec "$emulator" "$program" </dev/null 3>&- \
  >console.txt) &
run=$!
await_report
kill -INT $run
code=0
wait $run || code=$?
stop_viewer
[ $code -eq 130 ] || fail "exit code $code, not 130"
expect_earlier_bulletins
expect_no_new_file

[ $status -ne 0 ] ||
  echo "released, held past all attempts and interrupted, at the create and at the rename"
exit $status

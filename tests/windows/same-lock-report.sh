#!/usr/bin/env bash
# Runs logtally.exe (under EMULATOR) and the Linux logtally on the sample
# board while another process keeps the second caller log from them: on
# Windows the helper program holds it deny-all, on Linux flock(1) holds an
# exclusive lock. With RETRY_COUNT=2 both must show the same two reports,
# end with the same run-time error and exit code, and leave no bulletin.
#
#   tests/windows/same-lock-report.sh EMULATOR LOGTALLY_EXE SHARE_HOLDER_EXE \
#     LINUX_LOGTALLY
set -euo pipefail

emulator=$1 windows_program=$2 holder=$3 linux_program=$4
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/logtally-windows.XXXXXX")
holders=()
cleanup() {
  exec 3>&- 4>&- 2>/dev/null || true
  for pid in "${holders[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Waits until the holder whose output goes to $1 says it holds the log.
await_holding() {
  for _ in $(seq 200); do
    grep -q holding "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the holder of $1 never held the log" >&2
  exit 1
}

for side in windows linux; do
  "$root/examples/make-caller-logs.sh" "$scratch/$side"
  mkfifo "$scratch/$side.release"
done

# Each holder lets go when its end of the fifo closes.
(cd "$scratch/windows" &&
  exec "$emulator" "$holder" deny-all logs/CALLER2 \
    <"$scratch/windows.release" >"$scratch/windows.holder") &
holders+=($!)
exec 3>"$scratch/windows.release"
(cd "$scratch/linux" &&
  exec flock -x logs/CALLER2 sh -c 'echo holding; cat >/dev/null' \
    <"$scratch/linux.release" >"$scratch/linux.holder") &
holders+=($!)
exec 4>"$scratch/linux.release"
await_holding "$scratch/windows.holder"
await_holding "$scratch/linux.holder"

# Both runs at once: each waits through two pauses of three seconds.
(cd "$scratch/windows" &&
  RETRY_COUNT=2 "$emulator" "$windows_program" </dev/null >console.txt) &
windows_run=$!
(cd "$scratch/linux" &&
  RETRY_COUNT=2 "$linux_program" </dev/null >console.txt) &
linux_run=$!
windows_status=0 linux_status=0
wait $windows_run || windows_status=$?
wait $linux_run || linux_status=$?

status=0
report=" DOS error [ACCESS DENIED] on file [logs/CALLER2] during [OPEN]"
for side in windows linux; do
  reports=$(grep -cxF "$report" "$scratch/$side/console.txt" || true)
  if [ "$reports" -ne 2 ]; then
    echo "$side: $reports report lines, not 2:"
    cat "$scratch/$side/console.txt"
    status=1
  fi
  if [ -e "$scratch/$side/BULLETIN.TXT" ]; then
    echo "$side: wrote a bulletin"
    status=1
  fi
done
if [ "$windows_status" -ne "$linux_status" ] || [ "$linux_status" -eq 0 ]; then
  echo "exit codes: logtally.exe $windows_status, Linux $linux_status"
  status=1
fi
if cmp "$scratch/windows/console.txt" "$scratch/linux/console.txt"; then
  echo "the same console transcript, two reports, exit code $linux_status"
else
  status=1
fi
exit $status

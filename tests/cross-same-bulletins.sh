#!/usr/bin/env bash
# Runs a cross-built logtally (through its emulator: qemu-user or wine) and
# the native Linux logtally on the sample board, each in a board of its own
# laid out with the same date, and fails unless both write the same
# bulletins, byte for byte, and the same console transcript.
#
#   tests/cross-same-bulletins.sh LINUX_LOGTALLY EMULATOR... CROSS_LOGTALLY
set -euo pipefail

linux_program=$1
shift
cross_command=("$@")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/logtally-cross.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Lays out both boards for today and runs both programs; fails when the date
# changed meanwhile.
run_both() {
  rm -rf "${scratch:?}"/*
  today=$(date +%m-%d-%y)
  for side in cross linux; do
    "$root/examples/make-caller-logs.sh" "$scratch/$side" "$today"
  done
  (cd "$scratch/cross" && "${cross_command[@]}" </dev/null >console.txt) ||
    { echo "the cross-built logtally failed with exit code $?"; exit 1; }
  (cd "$scratch/linux" && "$linux_program" </dev/null >console.txt) ||
    { echo "the Linux logtally failed with exit code $?"; exit 1; }
  [ "$(date +%m-%d-%y)" = "$today" ]
}

# A run across midnight is made again.
run_both || run_both
status=0
for file in BULLETIN.TXT BULLETIN.ANS console.txt; do
  if cmp "$scratch/cross/$file" "$scratch/linux/$file"; then
    echo "$file: the same $(wc -c <"$scratch/linux/$file") bytes"
  else
    status=1
  fi
done
exit $status

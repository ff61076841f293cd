#!/usr/bin/env bash
# Measures Logtally on a large caller log in the sample board's format.
#
#   scripts/benchmark.sh [LINES]        (default 3000000 lines, about 70 MB)
#
# Prints, side by side: the program's wall time with the console as a plain
# transcript, `wc -l` on the same file and their ratio; the same run under a
# pseudo-terminal (through script(1), whose own start-up time is measured
# and shown apart) with the bytes it wrote to that terminal; and the peak resident memory and the number of heap allocations
# of a 10-line run and of the large one. Times are the best of five runs.
# Builds a release binary in build-bench/ (LOGTALLY_BENCH_BUILD_DIR chooses
# another).
set -euo pipefail

lines=${1:-3000000}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${LOGTALLY_BENCH_BUILD_DIR:-$root/build-bench}")
work=$(mktemp -d "${TMPDIR:-/tmp}/logtally-bench.XXXXXX")
trap '[ -n "${LOGTALLY_BENCH_KEEP:-}" ] || rm -rf "$work"' EXIT

for tool in script valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "benchmark: $tool is missing" >&2; exit 1; }
done

{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLOGTALLY_TESTS=OFF &&
  cmake --build "$build" -j2 --target logtally; } >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
program=$build/logtally

# A board with one caller log of `$2` lines: the sample board's three logs,
# dated today, repeated line by line.
make_board() {
  local dir=$1 count=$2
  mkdir -p "$dir"
  "$root/examples/make-caller-logs.sh" "$dir/sample" >/dev/null
  cat "$dir"/sample/logs/CALLER1 "$dir"/sample/logs/CALLER2 \
    "$dir"/sample/logs/CALLER3 >"$dir/block"
  awk -v n="$count" '{ line[NR] = $0 } END {
      for (i = 0; i < n; i++) printf "%s\n", line[i % NR + 1] }' \
    "$dir/block" >"$dir/CALLER"
  printf '%s\r\n' NO 1 YES CALLER "" BULLETIN.TXT BULLETIN.ANS \
    "Benchmark Board" "Bench Sysop" "Robin Hale" >"$dir/Logtally.CFG"
}

# Best wall time in seconds of five runs of the command "$@".
best_of_five() {
  local best="" start end elapsed
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    elapsed=$(( end - start ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

run_transcript() { (cd "$1" && "$program" >"$1/console.txt"); }
run_terminal() {
  (cd "$1" && script -q -e -c "$program" -O "$1/terminal.txt" >/dev/null)
}
# script(1) itself, running a command that does nothing: its own start-up
# cost, taken off the pseudo-terminal run so the ratio compares the program.
run_script_alone() { script -q -e -c true -O /dev/null >/dev/null; }

peak_kib() { (cd "$1" && /usr/bin/time -f %M "$program" 2>&1 >/dev/null | tail -1); }
heap_allocations() {
  (cd "$1" && valgrind --tool=memcheck "$program" 2>&1 >/dev/null |
    sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' | tr -d ,)
}

make_board "$work/large" "$lines"
make_board "$work/small" 10
size=$(stat -c %s "$work/large/CALLER")

wc_time=$(best_of_five wc -l "$work/large/CALLER")
transcript_time=$(best_of_five run_transcript "$work/large")
terminal_time=$(best_of_five run_terminal "$work/large")
script_time=$(best_of_five run_script_alone)
terminal_net=$(awk -v a="$terminal_time" -v b="$script_time" 'BEGIN { printf "%.3f", a - b }')
# script(1) frames the log with a line of its own at each end.
terminal_bytes=$(sed '1d;$d' "$work/large/terminal.txt" | wc -c)

echo "caller log: $lines lines, $size bytes"
printf '%-34s %8s s\n' "wc -l" "$wc_time"
printf '%-34s %8s s   %5.1f x wc -l\n' "logtally, console as a transcript" \
  "$transcript_time" "$(awk -v a="$transcript_time" -v b="$wc_time" 'BEGIN { print a / b }')"
printf '%-34s %8s s   (%s s of it script(1) starting up)\n' \
  "logtally under a pseudo-terminal" "$terminal_time" "$script_time"
printf '%-34s %8s s   %5.2f x transcript run, %d bytes to the terminal\n' \
  "  without script's start-up" "$terminal_net" \
  "$(awk -v a="$terminal_net" -v b="$transcript_time" 'BEGIN { print a / b }')" \
  "$terminal_bytes"
printf '%-34s %8s KiB peak resident, %s heap allocations\n' "10-line log" \
  "$(peak_kib "$work/small")" "$(heap_allocations "$work/small")"
printf '%-34s %8s KiB peak resident, %s heap allocations\n' "$lines-line log" \
  "$(peak_kib "$work/large")" "$(heap_allocations "$work/large")"

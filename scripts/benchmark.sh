#!/usr/bin/env bash
# Measures Logtally on large caller logs in the sample board's format.
#
#   scripts/benchmark.sh [LINES]        (default 3000000 lines, about 97 MB)
#
# Prints:
#   - the instructions a log line, counted by callgrind on a release build
#     with the console as a transcript, for three shapes of log (see
#     scripts/benchmark-board.sh): a 300,000-line run minus a 10-line run,
#     divided by the lines between them;
#   - on the benchmark's log of LINES lines (the sample board's records):
#     the program's wall time with the console as a transcript against
#     `wc -l` on the same file, as the median of PAIRS paired runs (each
#     pair runs both, one right after the other, and gives one ratio), and
#     against an awk script doing the same tally (benchmark-tally.awk, run
#     by mawk when installed), the same way;
#   - the same run under a pseudo-terminal (through script(1), whose own
#     start-up time is measured and taken off), as a ratio to the transcript
#     run, with the bytes it wrote to that terminal;
#   - the peak resident memory and the number of heap allocations of a
#     10-line run and of the large one.
# Builds a release binary in build-bench/ (LOGTALLY_BENCH_BUILD_DIR chooses
# another). LOGTALLY_BENCH_PAIRS sets PAIRS (default 11).
set -euo pipefail

lines=${1:-3000000}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${LOGTALLY_BENCH_BUILD_DIR:-$root/build-bench}")
work=$(mktemp -d "${TMPDIR:-/tmp}/logtally-bench.XXXXXX")
trap '[ -n "${LOGTALLY_BENCH_KEEP:-}" ] || rm -rf "$work"' EXIT

pairs=${LOGTALLY_BENCH_PAIRS:-11}
awk_tool=$(command -v mawk || command -v awk)

for tool in script valgrind /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "benchmark: $tool is missing" >&2; exit 1; }
done

{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLOGTALLY_TESTS=OFF &&
  cmake --build "$build" -j2 --target logtally; } >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
program=$build/logtally

make_board() { "$root/scripts/benchmark-board.sh" "$3" "$2" "$1"; }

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

# Wall time of one run of "$@" in nanoseconds.
nanoseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(( end - start ))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Over `$pairs` paired runs of the commands `$1` and `$2` (one right after
# the other): the median of the ratios of their times, and the median time
# of each, as "ratio seconds-of-1 seconds-of-2".
median_ratio() {
  local a=$1 b=$2 i times=$work/pair-times
  : >"$times"
  for (( i = 0; i < pairs; i++ )); do
    echo "$(nanoseconds "$a") $(nanoseconds "$b")" >>"$times"
  done
  printf '%.2f %.3f %.3f\n' \
    "$(awk '{ print $1 / $2 }' "$times" | median)" \
    "$(awk '{ print $1 / 1e9 }' "$times" | median)" \
    "$(awk '{ print $2 / 1e9 }' "$times" | median)"
}

# Instructions a line by callgrind: the large run minus the small one.
instructions() {
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$program" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
}
instructions_a_line() {
  local small=$1 large=$2
  awk -v a="$(instructions "$small")" -v b="$(instructions "$large")" \
    -v la="$(wc -l <"$small/CALLER")" -v lb="$(wc -l <"$large/CALLER")" \
    'BEGIN { printf "%.0f", (b - a) / (lb - la) }'
}

echo "instructions a log line (callgrind, console as a transcript):"
for shape in short long sample; do
  make_board "$work/$shape-small" 10 "$shape"
  make_board "$work/$shape-counted" 300000 "$shape"
  bytes=$(awk -v s="$(stat -c %s "$work/$shape-counted/CALLER")" \
    'BEGIN { printf "%.0f", s / 300000 }')
  printf '  %-8s %3s bytes a line %6s instructions a line\n' "$shape" \
    "$bytes" "$(instructions_a_line "$work/$shape-small" "$work/$shape-counted")"
  rm -rf "$work/$shape-small" "$work/$shape-counted"
done

make_board "$work/large" "$lines" sample
make_board "$work/small" 10 sample
size=$(stat -c %s "$work/large/CALLER")
today=$(date +%m-%d-%y)

count_lines() { wc -l "$work/large/CALLER"; }
awk_tally() {
  "$awk_tool" -v today="$today" -v skip="Robin Hale" \
    -f "$root/scripts/benchmark-tally.awk" "$work/large/CALLER"
}
run_transcript_large() { run_transcript "$work/large"; }

read -r wc_ratio transcript_median wc_median < <(median_ratio run_transcript_large count_lines)
read -r awk_ratio awk_median _ < <(median_ratio awk_tally run_transcript_large)
terminal_time=$(best_of_five run_terminal "$work/large")
transcript_time=$(best_of_five run_transcript "$work/large")
script_time=$(best_of_five run_script_alone)
terminal_net=$(awk -v a="$terminal_time" -v b="$script_time" 'BEGIN { printf "%.3f", a - b }')
# script(1) frames the log with a line of its own at each end.
terminal_bytes=$(sed '1d;$d' "$work/large/terminal.txt" | wc -c)

echo "caller log: $lines lines, $size bytes (the sample board's records)"
printf '%-34s %8s s   (median of %d runs)\n' "wc -l" "$wc_median" "$pairs"
printf '%-34s %8s s   %5s x wc -l (median of %d paired runs)\n' \
  "logtally, console as a transcript" "$transcript_median" "$wc_ratio" "$pairs"
printf '%-34s %8s s   %5s x logtally (median of %d paired runs, %s)\n' \
  "awk tally of the same records" "$awk_median" "$awk_ratio" "$pairs" \
  "$(basename "$awk_tool")"
printf '%-34s %8s s   (%s s of it script(1) starting up; best of five)\n' \
  "logtally under a pseudo-terminal" "$terminal_time" "$script_time"
printf '%-34s %8s s   %5.2f x transcript run (best of five, %s s), %d bytes to the terminal\n' \
  "  without script's start-up" "$terminal_net" \
  "$(awk -v a="$terminal_net" -v b="$transcript_time" 'BEGIN { print a / b }')" \
  "$transcript_time" "$terminal_bytes"
printf '%-34s %8s KiB peak resident, %s heap allocations\n' "10-line log" \
  "$(peak_kib "$work/small")" "$(heap_allocations "$work/small")"
printf '%-34s %8s KiB peak resident, %s heap allocations\n' "$lines-line log" \
  "$(peak_kib "$work/large")" "$(heap_allocations "$work/large")"

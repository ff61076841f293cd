#!/usr/bin/env bash
# Measures Logtally on large caller logs in the sample board's format.
#
#   scripts/benchmark.sh [--update-docs] [LINES]   (default 3000000 lines, about 97 MB)
#   scripts/benchmark.sh --docs-from FILE
#
# --update-docs writes the figures into docs/speed.md (between its
# "benchmark figures" markers) and their summary into README.md (between its
# "speed summary" markers); it takes a run of the default sizes only.
# --docs-from does the same from the saved output of an earlier run, without
# measuring.
#
# Prints the machine and the day, then:
#   - the instructions a log line, counted by callgrind on a release build
#     with the console as a transcript, for nine shapes of log (see
#     scripts/benchmark-board.sh): short and long lines with 8 callers
#     taking turns, the sample board's records, and short and long lines
#     with 1, 150 and 10,000 callers; each a 300,000-line run minus a
#     10-line run, divided by the lines between them; beside it the same
#     count, and logtally's ratio to it, for the minimal C tally
#     (benchmark-floor.c, the floor), `wc -l` and the awk tally
#     (benchmark-tally.awk, run by mawk when installed);
#   - on the benchmark's log of LINES lines (the sample board's records):
#     the program's wall time with the console as a transcript, and its
#     ratio to the floor, to `wc -l` and to the awk tally, each the median
#     of PAIRS paired runs (each pair runs both, one right after the other,
#     and gives one ratio);
#   - the same run right after another read of /proc/locks (untimed), as a
#     ratio to the floor: the first read of that table after a quiet spell
#     waits for the kernel (an RCU grace period), which these runs do not;
#   - the same run while another process holds 1,000 flock locks on files
#     of its own (benchmark-locks.c, started before and stopped after each
#     timed run), as a ratio to the run without them, the median of PAIRS
#     paired runs;
#   - the same run under a pseudo-terminal (through script(1), whose own
#     start-up time is measured and taken off), as a ratio to the transcript
#     run, with the bytes it wrote to that terminal;
#   - the peak resident memory and the number of heap allocations of a
#     10-line run and of the large one.
# Builds a release binary in build-bench/ (LOGTALLY_BENCH_BUILD_DIR chooses
# another) and the two C helpers with cc -O2. LOGTALLY_BENCH_PAIRS sets
# PAIRS (default 11); LOGTALLY_BENCH_COUNTED sets the lines of the runs that
# callgrind counts (default 300000), for a quick try.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
default_lines=3000000
default_counted=300000

# The figures of a run's output ($1) into docs/speed.md, whole, and into
# README.md, in short.
update_docs() {
  local figures=$1 block
  block=$(mktemp)
  {
    sed -n 's/^machine: \(.*\); \(.*\)$/Latest figures, from `scripts\/benchmark.sh` on the development machine (\1; files in the page cache), \2:/p' "$figures" | fmt -w 75
    echo
    sed '/^machine: /d; s/^/    /' "$figures"
  } >"$block"
  replace_between docs/speed.md "benchmark figures" "$block"
  summary "$figures" | fmt -w 75 >"$block"
  replace_between README.md "speed summary" "$block"
  rm -f "$block"
}
# The README's paragraph on speed, from a run's output ($1).
summary() {
  awk '
    function thousands(n,   s) {
      s = sprintf("%d", n)
      while (s ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", s)
      return s
    }
    /^machine: / { day = $0; sub(/.*; /, "", day) }
    /^  shape / { table = 1; next }
    table && /^  / {
      count = $4 + 0
      if (least == "" || count < least) least = count
      if (count > most) most = count
      if ($1 == "sample") sample = count
      shapes++
      next
    }
    { table = 0 }
    /^caller log: / { lines = $3; bytes = $5 }
    /^logtally, console as a transcript/ { seconds = $6; floor = $8; wc = $12 }
    /^  right after a look at \/proc\/locks/ { after_look = $9 }
    /^10-line log / { small_kib = $3; small_allocations = $7 }
    /^[0-9]+-line log / { kib = $3; allocations = $7 }
    END {
      printf "On a caller log of %s lines (%.0f MB, the sample board'"'"'s records)", thousands(lines), bytes / 1e6
      printf " logtally takes %s s: %s times a minimal C tally of the same records", seconds, floor
      printf " and %s times `wc -l`", wc
      if (after_look != "") printf " (%s times the tally when the kernel'"'"'s lock table was read just before: its first read after a quiet spell waits for the kernel)", after_look
      printf ". Callgrind counts %s instructions a line of such", sample
      printf " records, and %s to %s over the %d shapes of log", least, most, shapes
      printf " that the benchmark makes. The run peaks at %s KiB resident", thousands(kib)
      printf " (%s KiB on a 10-line log) and makes %s heap allocations", thousands(small_kib), allocations
      if (allocations == small_allocations) printf ", whatever the log'"'"'s length."
      else printf " (%s on a 10-line log).", small_allocations
      printf " Measured by `scripts/benchmark.sh` on %s; how, and every figure:", day
      print " [docs/speed.md](docs/speed.md)."
    }
  ' "$1"
}
# Replaces the lines between the markers <!-- NAME --> and <!-- end of NAME -->
# of the file $1 (under the project's root) with the file $3.
replace_between() {
  local file=$root/$1 begin="<!-- $2 -->" end="<!-- end of $2 -->"
  if ! grep -qx -- "$begin" "$file" || ! grep -qx -- "$end" "$file"; then
    echo "benchmark: $1 lacks the lines $begin and $end" >&2
    exit 1
  fi
  awk -v begin="$begin" -v end="$end" -v block="$3" '
    $0 == end { skipping = 0 }
    !skipping { print }
    $0 == begin { while ((getline line < block) > 0) print line; skipping = 1 }
  ' "$file" >"$file.new"
  mv "$file.new" "$file"
  echo "benchmark: rewrote the figures in $1" >&2
}

update=""
case "${1:-}" in
  --docs-from)
    [ $# -eq 2 ] || { echo "usage: $0 --docs-from FILE" >&2; exit 64; }
    update_docs "$2"
    exit 0
    ;;
  --update-docs) update=1; shift ;;
esac
lines=${1:-$default_lines}
counted=${LOGTALLY_BENCH_COUNTED:-$default_counted}
if [ -n "$update" ] && { [ "$lines" != "$default_lines" ] || [ "$counted" != "$default_counted" ]; }; then
  echo "benchmark: --update-docs takes a run of the default sizes only" >&2
  exit 64
fi
build=$(realpath -m "${LOGTALLY_BENCH_BUILD_DIR:-$root/build-bench}")
work=$(mktemp -d "${TMPDIR:-/tmp}/logtally-bench.XXXXXX")
trap 'stop_lock_holder; [ -n "${LOGTALLY_BENCH_KEEP:-}" ] || rm -rf "$work"' EXIT

# benchmark-locks holding 1,000 locks elsewhere on the machine, started
# (once they are held) and stopped outside the runs that are timed.
start_lock_holder() {
  "$locks" 1000 "$work/held-locks" >"$work/holder-ready" &
  holder_pid=$!
  until [ -s "$work/holder-ready" ]; do
    kill -0 "$holder_pid" 2>/dev/null || { echo "benchmark: benchmark-locks failed" >&2; exit 1; }
    sleep 0.01
  done
}
stop_lock_holder() {
  [ -n "${holder_pid:-}" ] || return 0
  kill "$holder_pid" 2>/dev/null || true
  wait "$holder_pid" 2>/dev/null || true
  holder_pid=""
  : >"$work/holder-ready"
}

pairs=${LOGTALLY_BENCH_PAIRS:-11}
awk_tool=$(command -v mawk || command -v awk)

for tool in script valgrind /usr/bin/time cc; do
  command -v "$tool" >/dev/null || { echo "benchmark: $tool is missing" >&2; exit 1; }
done

{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLOGTALLY_TESTS=OFF &&
  cmake --build "$build" -j2 --target logtally; } >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
program=$build/logtally
if [ -n "$update" ]; then
  exec 3>&1 > >(tee "$work/figures")
  tee_pid=$!
fi
floor=$work/benchmark-floor
locks=$work/benchmark-locks
for helper in floor locks; do
  cc -O2 -o "$work/benchmark-$helper" "$root/scripts/benchmark-$helper.c" ||
    exit 1
done
mkdir "$work/held-locks"
holder_pid=""
today=$(date +%m-%d-%y)

# make_board DIR LINES SHAPE [CALLERS]
make_board() { "$root/scripts/benchmark-board.sh" "$3" "$2" "$1" ${4:+"$4"}; }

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
  pair_summary "$times"
}
# The medians of the ratios and of the times of the pairs in the file $1
# (nanoseconds), as median_ratio prints them.
pair_summary() {
  local times=$1
  printf '%.3g %.3f %.3f\n' \
    "$(awk '{ print $1 / $2 }' "$times" | median)" \
    "$(awk '{ print $1 / 1e9 }' "$times" | median)" \
    "$(awk '{ print $2 / 1e9 }' "$times" | median)"
}

# The tallies, each a command run in a board directory on its CALLER (used
# by name, through `local -n`).
# shellcheck disable=SC2034
tally_logtally=("$program")
# shellcheck disable=SC2034
tally_floor=("$floor" "$today" CALLER)
# shellcheck disable=SC2034
tally_wc=(wc -l CALLER)
# shellcheck disable=SC2034
tally_awk=("$awk_tool" -v today="$today" -v skip="Robin Hale"
  -f "$root/scripts/benchmark-tally.awk" CALLER)

# Instructions of the tally $2 in the board directory $1, by callgrind.
instructions() {
  local -n command=tally_$2
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "${command[@]}" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
}
# Instructions a line of the tally $3: the large board $2 minus the small $1.
instructions_a_line() {
  awk -v a="$(instructions "$1" "$3")" -v b="$(instructions "$2" "$3")" \
    -v la="$(wc -l <"$1/CALLER")" -v lb="$(wc -l <"$2/CALLER")" \
    'BEGIN { printf "%.0f", (b - a) / (lb - la) }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3g", a / b }'; }

compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | paste -sd ' ' | sed 's/^GNU /GCC /')
awk_version=$("$awk_tool" -W version 2>&1 | head -1 | cut -d' ' -f1-2)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "machine: ${cpu:-$(uname -m)}, $(nproc) processors, $(uname -s) $(uname -r), $compiler, $awk_version; $(date '+%-d %B %Y')"
echo "instructions a log line (callgrind, console as a transcript; logtally's ratio to each):"
print_row() { printf '  %-7s %7s %5s %9s %6s %7s %6s %7s %6s %7s\n' "$@"; }
print_row shape callers bytes logtally floor "x floor" "wc -l" "x wc -l" awk "x awk"
declare -A count
for shape in "short 8" "long 8" "sample -" "short 1" "short 150" "short 10000" \
    "long 1" "long 150" "long 10000"; do
  read -r name callers <<<"$shape"
  [ "$callers" = - ] && callers=""
  make_board "$work/$name-small" 10 "$name" "$callers"
  make_board "$work/$name-counted" "$counted" "$name" "$callers"
  bytes=$(awk -v s="$(stat -c %s "$work/$name-counted/CALLER")" -v n="$counted" \
    'BEGIN { printf "%.0f", s / n }')
  for tally in logtally floor wc awk; do
    count[$tally]=$(instructions_a_line "$work/$name-small" "$work/$name-counted" "$tally")
  done
  print_row "$name" "${callers:--}" "$bytes" "${count[logtally]}" \
    "${count[floor]}" "$(ratio "${count[logtally]}" "${count[floor]}")" \
    "${count[wc]}" "$(ratio "${count[logtally]}" "${count[wc]}")" \
    "${count[awk]}" "$(ratio "${count[logtally]}" "${count[awk]}")"
  rm -rf "$work/$name-small" "$work/$name-counted"
done

make_board "$work/large" "$lines" sample
make_board "$work/small" 10 sample
size=$(stat -c %s "$work/large/CALLER")

# The tally $1 on the large board, its output kept there.
run_large() {
  local -n command=tally_$1
  (cd "$work/large" && "${command[@]}" >"$work/large/$1.out")
}
run_logtally() { run_large logtally; }
run_floor() { run_large floor; }
run_wc() { run_large wc; }
run_awk() { run_large awk; }
# Pairs of logtally runs, with the locks held and without them, into the
# file $1. Run in this shell, so that the exit trap knows the holder.
lock_pairs() {
  local i with
  : >"$1"
  for (( i = 0; i < pairs; i++ )); do
    start_lock_holder
    with=$(nanoseconds run_logtally)
    stop_lock_holder
    echo "$with $(nanoseconds run_logtally)" >>"$1"
  done
}

# Pairs of the floor and logtally, logtally run right after another read of
# the kernel's lock table (untimed), into the file $1: the first read after
# a quiet spell waits for an RCU grace period, and these runs show what is
# left beside it.
after_look_pairs() {
  local i floor_time
  : >"$1"
  for (( i = 0; i < pairs; i++ )); do
    floor_time=$(nanoseconds run_floor)
    cat /proc/locks >/dev/null 2>&1 || true
    echo "$(nanoseconds run_logtally) $floor_time" >>"$1"
  done
}

read -r floor_ratio logtally_median floor_median < <(median_ratio run_logtally run_floor)
read -r wc_ratio _ wc_median < <(median_ratio run_logtally run_wc)
read -r awk_ratio _ awk_median < <(median_ratio run_logtally run_awk)
after_look_pairs "$work/after-look-times"
read -r after_look_ratio after_look_median _ < <(pair_summary "$work/after-look-times")
lock_pairs "$work/lock-times"
read -r locks_ratio locked_median unlocked_median < <(pair_summary "$work/lock-times")
terminal_time=$(best_of_five run_terminal "$work/large")
transcript_time=$(best_of_five run_transcript "$work/large")
script_time=$(best_of_five run_script_alone)
terminal_net=$(awk -v a="$terminal_time" -v b="$script_time" 'BEGIN { printf "%.3f", a - b }')
# script(1) frames the log with a line of its own at each end.
terminal_bytes=$(sed '1d;$d' "$work/large/terminal.txt" | wc -c)

echo "caller log: $lines lines, $size bytes (the sample board's records)"
printf '%-34s %8s s   (median of %d runs)\n' "minimal C tally (the floor)" \
  "$floor_median" "$pairs"
printf '%-34s %8s s   (median of %d runs)\n' "wc -l" "$wc_median" "$pairs"
printf '%-34s %8s s   (median of %d runs, %s)\n' \
  "awk tally of the same records" "$awk_median" "$pairs" \
  "$(basename "$awk_tool")"
printf '%-34s %8s s   %s x the floor, %s x wc -l, %s x awk (medians of %d paired runs)\n' \
  "logtally, console as a transcript" "$logtally_median" "$floor_ratio" \
  "$wc_ratio" "$awk_ratio" "$pairs"
printf '%-34s %8s s   %5s x the floor (median of %d paired runs)\n' \
  "  right after a look at /proc/locks" "$after_look_median" \
  "$after_look_ratio" "$pairs"
printf '%-34s %8s s   %5s x without them (%s s; median of %d paired runs)\n' \
  "  with 1000 locks held elsewhere" "$locked_median" "$locks_ratio" \
  "$unlocked_median" "$pairs"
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
# The boards were made for the day the benchmark started; a run that goes
# past midnight reads none of their lines as today's.
if [ "$(date +%m-%d-%y)" != "$today" ]; then
  echo "benchmark: the date changed during the run; its figures do not hold" >&2
  exit 1
fi
if [ -n "$update" ]; then
  exec >&3 3>&-
  wait "$tee_pid"
  update_docs "$work/figures"
fi

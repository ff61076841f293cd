#!/usr/bin/env bash
# Measures Logtally on large caller logs of many shapes.
#
#   scripts/benchmark.sh [--update-docs] [LINES]   (default 3000000 lines)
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
#     with the console as a transcript, for a fixed list of shapes of log
#     and a few drawn for the run from a seed that it prints (LOGTALLY_BENCH_SEED
#     sets it), all laid out by the board generator (`logtally-boards
#     shape`; src/boardgen/shaped_board.h lists the shapes and the settings
#     that draw them); each a 300,000-line run minus a run of 10 lines (two
#     a log with several logs), divided by the lines between them; beside
#     it the same count, and logtally's ratio to it, for the floor
#     (benchmark-floor.c: the least a tally must do under the program's own
#     rules) and `wc -l`; then the worst ratio. The
#     floor's count of records must equal logtally's calls on each shape
#     (counted with the skip list left out, adding the callers that a full
#     table left out), or the benchmark fails;
#   - wall times, each process timed on its own by benchmark-time.c (no
#     shell inside the timed span), each ratio the median of PAIRS paired
#     runs (each pair runs both, one right after the other, and gives one
#     ratio): on the benchmark's logs of LINES lines (the sample board's
#     records, and DatedLines NO) and of LINES / 4 lines of 120 to 200
#     characters, logtally against the floor, warm (each run right after a
#     read of /proc/locks) and cold (each after 0.2 s of quiet: the first
#     read of that table after a quiet spell waits for the kernel); on the
#     sample's log also against `wc -l` and the awk tally
#     (benchmark-tally.awk, run by mawk when installed);
#   - start-up: a 10-line log, warm and cold;
#   - the sample's run while another process holds 1,000 flock locks on
#     files of its own (benchmark-locks.c, started before and stopped after
#     each timed run), as a ratio to the run without them;
#   - the same run under a pseudo-terminal (through script(1), whose own
#     start-up time is measured and taken off), as a ratio to the transcript
#     run, with the bytes it wrote to that terminal;
#   - the peak resident memory and the number of heap allocations of a
#     10-line run and of the large one.
# Builds release binaries of logtally and logtally-boards in build-bench/
# (LOGTALLY_BENCH_BUILD_DIR chooses another) and the C helpers with cc -O2.
# LOGTALLY_BENCH_PAIRS sets PAIRS (default 11); LOGTALLY_BENCH_COUNTED sets
# the lines of the runs that callgrind counts (default 300000), for a quick
# try.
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
      count = $3 + 0
      if (least == "" || count < least) least = count
      if (count > most) most = count
      if ($1 == "sample") sample = count
      shapes++
      next
    }
    { table = 0 }
    /^worst: / { worst = $3 }
    /^caller log: / { if (lines == "") { lines = $3; bytes = $5 } }
    /^logtally, console as a transcript/ { seconds = $6; floor = $8; wc = $12 }
    /^  cold \(after/ { cold = $7; cold_floor = $9 }
    /^start-up: / { start_warm = $4; start_cold = $7 }
    /^10-line log / { small_kib = $3; small_allocations = $7 }
    /^[0-9]+-line log / { kib = $3; allocations = $7 }
    END {
      printf "On a caller log of %s lines (%.0f MB, the sample board'"'"'s records)", thousands(lines), bytes / 1e6
      printf " logtally takes %s s: %s times a minimal C tally of the same records", seconds, floor
      printf " and %s times `wc -l`", wc
      printf " (%s s, %s times the tally, when the kernel'"'"'s lock table has not been read for a while: its first read after a quiet spell waits for the kernel)", cold, cold_floor
      printf ". Callgrind counts %s instructions a line of such", sample
      printf " records, and %s to %s over the %d shapes of log", least, most, shapes
      printf " that the benchmark makes, at most %s times the floor.", worst
      printf " Starting on a 10-line log takes %s s (%s s cold).", start_warm, start_cold
      printf " The run peaks at %s KiB resident", thousands(kib)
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
wc_tool=$(command -v wc)
seed=${LOGTALLY_BENCH_SEED:-$(( $(date +%s) % 100000 ))}

for tool in script valgrind /usr/bin/time cc; do
  command -v "$tool" >/dev/null || { echo "benchmark: $tool is missing" >&2; exit 1; }
done

{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLOGTALLY_TESTS=OFF &&
  cmake --build "$build" -j2 --target logtally logtally-boards; } >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
program=$build/logtally
boards=$build/logtally-boards
if [ -n "$update" ]; then
  exec 3>&1 > >(tee "$work/figures")
  tee_pid=$!
fi
floor=$work/benchmark-floor
locks=$work/benchmark-locks
timer=$work/benchmark-time
for helper in floor locks time; do
  cc -O2 -o "$work/benchmark-$helper" "$root/scripts/benchmark-$helper.c" ||
    exit 1
done
mkdir "$work/held-locks"
holder_pid=""
today=$(date +%m-%d-%y)

# make_board DIR LINES SHAPE [CALLERS]: the board of SHAPE, a preset or
# settings, laid out by the board generator. The preset sample repeats the
# sample board's logs, laid out for it in DIR/sample.
make_board() {
  if [ "$3" = sample ]; then
    "$root/examples/make-caller-logs.sh" "$1/sample" >/dev/null
  fi
  "$boards" shape "$3" "$2" "$1" ${4:+"$4"}
  rm -rf "$1/sample"
}

# The board's DatedLines and its logs, for the floor.
dated_lines() { sed -n '3s/\r$//p' "$1/Logtally.CFG"; }
board_logs() { sed "s|^$1/||" "$1/logs"; }

# The tally $2 as a command run in the board directory $1, into the array
# `command`.
tally_command() {
  case $2 in
    logtally) command=("$program") ;;
    floor) command=("$floor" "$(dated_lines "$1")" "$today") ;;
    wc) command=("$wc_tool" -l) ;;
    awk) command=("$awk_tool" -v today="$today" -v skip="Robin Hale"
      -f "$root/scripts/benchmark-tally.awk" CALLER) ;;
  esac
  case $2 in floor | wc) mapfile -t -O ${#command[@]} command < <(board_logs "$1") ;; esac
}

# Instructions of the tally $2 in the board directory $1, by callgrind.
instructions() {
  local command
  tally_command "$1" "$2"
  (cd "$1" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "${command[@]}" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
}
# Instructions a line of the tally $3: the large board $2 minus the small $1.
instructions_a_line() {
  awk -v a="$(instructions "$1" "$3")" -v b="$(instructions "$2" "$3")" \
    -v la="$(cat "$1/lines")" -v lb="$(cat "$2/lines")" \
    'BEGIN { printf "%.0f", (b - a) / (lb - la) }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3g", a / b }'; }

# The floor's records on the board $1 against logtally's calls there, with
# the skip list left out (a copy of the board's configuration without it)
# and the callers that a full table left out added; fails on a difference.
check_records() {
  local dir=$1 records calls left_out config command
  tally_command "$dir" floor
  records=$(cd "$dir" && "${command[@]}" | sed -n 's/^\([0-9]*\) records$/\1/p')
  config=$dir/Logtally.CFG
  cp "$config" "$dir/with-skip-names.CFG"
  head -9 "$dir/with-skip-names.CFG" >"$config"
  (cd "$dir" && "$program" >"$dir/check-console.txt")
  mv "$dir/with-skip-names.CFG" "$config"
  calls=$(sed -n 's/.*There has been a total of \([0-9]*\) calls.*/\1/p' "$dir/BULLETIN.TXT")
  left_out=$(tr '\r' '\n' <"$dir/check-console.txt" |
    sed -n 's/.*The caller table is full: \([0-9]*\) more callers.*/\1/p')
  calls=$(( ${calls:-0} + ${left_out:-0} ))
  if [ "$records" != "$calls" ]; then
    echo "benchmark: on the shape $2 the floor counts $records records, logtally $calls calls" >&2
    exit 1
  fi
}

# The shapes: a name and the generator's shape. The fixed list, then three
# drawn from the seed.
shapes=(
  "sample sample"
  "short short"
  "long long"
  "short-10000 short:10000"
  "lines-120-200 length=120-200,activity=3"
  "lines-0-300 length=0-300"
  "two-line-records activity=0-0"
  "lone-cr ends=cr"
  "mixed-ends-26 ends=mixed,endmark=1"
  "dated-no dated=NO"
  "accented-5000 accented=1,callers=5000"
  "skip-199 callers=400,skip=199"
  "other-days otherdays=50"
  "logs-250 logs=250"
  "odd-records odd=50"
  "everything length=0-300,ends=mixed,dated=NO,accented=1,callers=5000,skip=199,otherdays=20,logs=250,endmark=1,odd=20"
)
RANDOM=$seed
draw() { echo $(( $1 + RANDOM % ($2 - $1 + 1) )); }
for drawn in 1 2 3; do
  least=$(draw 0 300)
  ends=(crlf lf cr mixed)
  logs=1
  [ "$(draw 0 2)" = 0 ] && logs=$(draw 2 250)
  shapes+=("drawn-$drawn seed=$(draw 1 30000),length=$least-$(draw "$least" 300),activity=0-$(draw 0 6),ends=${ends[$(draw 0 3)]},dated=$( [ "$(draw 0 1)" = 0 ] && echo YES || echo NO),callers=$(draw 1 5000),accented=$(draw 0 1),skip=$(draw 0 199),otherdays=$(draw 0 50),logs=$logs,endmark=$(draw 0 1),odd=$(draw 0 50)")
done

compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_\(ID\|VERSION\) "\(.*\)")$/\2/p' \
  "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | paste -sd ' ' | sed 's/^GNU /GCC /')
awk_version=$("$awk_tool" -W version 2>&1 | head -1 | cut -d' ' -f1-2)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "machine: ${cpu:-$(uname -m)}, $(nproc) processors, $(uname -s) $(uname -r), $compiler, $awk_version; $(date '+%-d %B %Y')"
echo "instructions a log line (callgrind, console as a transcript; logtally's ratio to each; drawn shapes from seed $seed):"
print_row() { printf '  %-17s %5s %9s %6s %7s %6s %7s\n' "$@"; }
print_row shape bytes logtally floor "x floor" "wc -l" "x wc -l"
worst="" worst_ratio=0
for entry in "${shapes[@]}"; do
  read -r name shape <<<"$entry"
  callers=""
  if [[ $shape == *:* ]]; then callers=${shape#*:} shape=${shape%%:*}; fi
  logs=$(sed -n 's/.*logs=\([0-9]*\).*/\1/p' <<<"$shape")
  small_lines=$(( ${logs:-1} * 2 > 10 ? ${logs:-1} * 2 : 10 ))
  make_board "$work/$name-small" "$small_lines" "$shape" "$callers"
  make_board "$work/$name-counted" "$counted" "$shape" "$callers"
  bytes=$(cd "$work/$name-counted" && cat $(board_logs "$work/$name-counted") | wc -c)
  bytes=$(awk -v s="$bytes" -v n="$(cat "$work/$name-counted/lines")" 'BEGIN { printf "%.0f", s / n }')
  declare -A count
  for tally in logtally floor wc; do
    count[$tally]=$(instructions_a_line "$work/$name-small" "$work/$name-counted" "$tally")
  done
  # After the counts, so that both boards are counted as laid out: the
  # check leaves bulletins behind, and a run that finds none does more
  # (it resolves their names case-blind against the directory).
  check_records "$work/$name-counted" "$name"
  floor_ratio=$(ratio "${count[logtally]}" "${count[floor]}")
  print_row "$name" "$bytes" "${count[logtally]}" "${count[floor]}" "$floor_ratio" \
    "${count[wc]}" "$(ratio "${count[logtally]}" "${count[wc]}")"
  if awk -v a="$floor_ratio" -v b="$worst_ratio" 'BEGIN { exit !(a > b) }'; then
    worst=$name worst_ratio=$floor_ratio
  fi
  rm -rf "$work/$name-small" "$work/$name-counted"
done
for entry in "${shapes[@]}"; do
  [[ $entry != drawn-* ]] || echo "${entry/ /: }"
done
echo "worst: $worst, $worst_ratio x the floor"

# Timing. One run of the tally $3 on the board $2, prepared as $1 says
# (benchmark-time), its output kept there: the nanoseconds.
time_run() {
  local command
  tally_command "$2" "$3"
  "$timer" "$1" "$2" "$2/$3.out" "${command[@]}" ||
    { echo "benchmark: $3 failed on $2" >&2; kill $$; }
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The medians of the ratios and of the times of the pairs in the file $1
# (nanoseconds), as "ratio seconds-of-1 seconds-of-2".
pair_summary() {
  printf '%.3g %.3f %.3f\n' \
    "$(awk '{ print $1 / $2 }' "$1" | median)" \
    "$(awk '{ print $1 / 1e9 }' "$1" | median)" \
    "$(awk '{ print $2 / 1e9 }' "$1" | median)"
}
# `pairs` paired runs, prepared as $1 says, of the tallies $3 and $4 on the
# board $2: pair_summary's line.
paired() {
  local i times=$work/pair-times
  : >"$times"
  for (( i = 0; i < pairs; i++ )); do
    echo "$(time_run "$1" "$2" "$3") $(time_run "$1" "$2" "$4")" >>"$times"
  done
  pair_summary "$times"
}

# Pairs of logtally runs on the board $1, with the locks held and without
# them. Run in this shell, so that the exit trap knows the holder.
lock_pairs() {
  local i with times=$work/lock-times
  : >"$times"
  for (( i = 0; i < pairs; i++ )); do
    start_lock_holder
    with=$(time_run warm "$1" logtally)
    stop_lock_holder
    echo "$with $(time_run warm "$1" logtally)" >>"$times"
  done
  pair_summary "$times"
}

# Best wall time in seconds of five runs of the command "$@" in $1.
best_of_five() {
  local dir=$1 best="" elapsed
  shift
  for _ in 1 2 3 4 5; do
    elapsed=$("$timer" warm "$dir" /dev/null "$@")
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}
script_tool=$(command -v script)
true_tool=$(command -v true)

peak_kib() { (cd "$1" && /usr/bin/time -f %M "$program" 2>&1 >/dev/null | tail -1); }
heap_allocations() {
  (cd "$1" && valgrind --tool=memcheck "$program" 2>&1 >/dev/null |
    sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p' | tr -d ,)
}

make_board "$work/large" "$lines" sample
make_board "$work/undated" "$lines" dated=NO
make_board "$work/long-lines" $(( lines / 4 )) length=120-200,activity=3
make_board "$work/small" 10 sample
size() { cd "$1" && cat $(board_logs "$1") | wc -c; }

declare -A warm_ratio warm_time warm_floor cold_ratio cold_time cold_floor
for board in large undated long-lines; do
  read -r warm_ratio[$board] warm_time[$board] warm_floor[$board] < <(paired warm "$work/$board" logtally floor)
  read -r cold_ratio[$board] cold_time[$board] cold_floor[$board] < <(paired cold "$work/$board" logtally floor)
done
read -r wc_ratio _ wc_median < <(paired warm "$work/large" logtally wc)
read -r awk_ratio _ awk_median < <(paired warm "$work/large" logtally awk)
read -r start_ratio start_cold start_warm < <(
  times=$work/start-times
  : >"$times"
  for (( i = 0; i < pairs; i++ )); do
    echo "$(time_run cold "$work/small" logtally) $(time_run warm "$work/small" logtally)" >>"$times"
  done
  pair_summary "$times")
read -r locks_ratio locked_median unlocked_median < <(lock_pairs "$work/large")
terminal_time=$(best_of_five "$work/large" "$script_tool" -q -e -c "$program" -O "$work/large/terminal.txt")
transcript_time=$(best_of_five "$work/large" "$program")
script_time=$(best_of_five "$work/large" "$script_tool" -q -e -c "$true_tool" -O /dev/null)
terminal_net=$(awk -v a="$terminal_time" -v b="$script_time" 'BEGIN { printf "%.3f", a - b }')
# script(1) frames the log with a line of its own at each end.
terminal_bytes=$(sed '1d;$d' "$work/large/terminal.txt" | wc -c)

echo "caller log: $lines lines, $(size "$work/large") bytes (the sample board's records)"
printf '%-34s %8s s   (median of %d runs)\n' "minimal C tally (the floor)" \
  "${warm_floor[large]}" "$pairs"
printf '%-34s %8s s   (median of %d runs)\n' "wc -l" "$wc_median" "$pairs"
printf '%-34s %8s s   (median of %d runs, %s)\n' \
  "awk tally of the same records" "$awk_median" "$pairs" \
  "$(basename "$awk_tool")"
printf '%-34s %8s s   %s x the floor, %s x wc -l, %s x awk (warm; medians of %d paired runs)\n' \
  "logtally, console as a transcript" "${warm_time[large]}" "${warm_ratio[large]}" \
  "$wc_ratio" "$awk_ratio" "$pairs"
printf '%-34s %8s s   %5s x the floor (%s s; median of %d paired runs)\n' \
  "  cold (after 0.2 s of quiet)" "${cold_time[large]}" "${cold_ratio[large]}" \
  "${cold_floor[large]}" "$pairs"
echo "caller log: $lines lines, $(size "$work/undated") bytes (DatedLines NO)"
printf '%-34s %8s s   %5s x the floor (%s s; warm, median of %d paired runs)\n' \
  "logtally" "${warm_time[undated]}" "${warm_ratio[undated]}" "${warm_floor[undated]}" "$pairs"
printf '%-34s %8s s   %5s x the floor (%s s; median of %d paired runs)\n' \
  "  cold" "${cold_time[undated]}" "${cold_ratio[undated]}" "${cold_floor[undated]}" "$pairs"
echo "caller log: $(( lines / 4 )) lines, $(size "$work/long-lines") bytes (lines of 120 to 200 characters)"
printf '%-34s %8s s   %5s x the floor (%s s; warm, median of %d paired runs)\n' \
  "logtally" "${warm_time[long-lines]}" "${warm_ratio[long-lines]}" "${warm_floor[long-lines]}" "$pairs"
printf '%-34s %8s s   %5s x the floor (%s s; median of %d paired runs)\n' \
  "  cold" "${cold_time[long-lines]}" "${cold_ratio[long-lines]}" "${cold_floor[long-lines]}" "$pairs"
printf '%-34s %8s s   warm; %s s cold, %s x warm (medians of %d paired runs)\n' \
  "start-up: 10-line log" "$start_warm" "$start_cold" "$start_ratio" "$pairs"
printf '%-34s %8s s   %5s x without them (%s s; warm, median of %d paired runs)\n' \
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

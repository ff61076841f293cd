#!/usr/bin/env bash
# Lays out a board for the benchmark: Logtally.CFG (one caller log, dated
# lines) and a caller log CALLER of LINES lines, all of today, in DIR.
#
#   scripts/benchmark-board.sh SHAPE LINES DIR [CALLERS]
#
# SHAPE is one of
#   sample  the sample board's three logs, repeated line by line (about 32
#           bytes a line)
#   short   short records: a separator, a logon line, three short activity
#           lines and a logoff line (about 24 bytes a line)
#   long    long lines: a 40-character separator, long names and places,
#           60-character activity lines (about 60 bytes a line)
# Lines end with CR LF. The records of short and long take turns among
# CALLERS distinct callers (8 unless given): eight names, and beyond eight
# the same names with a number after the first name ("Pat 2 Sample"), which
# keeps them distinct within the 25 characters that a name is cut to.
set -euo pipefail

shape=$1 lines=$2 dir=$3 callers=${4:-8}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
today=$(date +%m-%d-%y)
mkdir -p "$dir"

awk_tool=$(command -v mawk || command -v awk)

# The name of caller number c (from 1), made of one of the eight names.
caller_name='
function callerName(base, c,    round, blank) {
  round = int((c - 1) / 8) + 1
  if (round == 1) return base
  blank = index(base, " ")
  return substr(base, 1, blank) round substr(base, blank)
}'

case $shape in
  sample)
    "$root/examples/make-caller-logs.sh" "$dir/sample" >/dev/null
    cat "$dir"/sample/logs/CALLER1 "$dir"/sample/logs/CALLER2 \
      "$dir"/sample/logs/CALLER3 >"$dir/block"
    rm -rf "$dir/sample"
    ;;
  short)
    "$awk_tool" -v today="$today" -v callers="$callers" "$caller_name"'
    BEGIN {
      split("Pat Sample,Jo Baker,Lee Carter,Sam Tully,Robin Hale,Kim Ng,Al Fox,Di Ray", name, ",")
      split("Anytown,Hill Valley,Oak Ridge,Riverside,Local,Elm Park,Bay,Lakes", place, ",")
      for (c = 1; c <= callers; c++) {
        i = (c - 1) % 8 + 1
        printf "**********\r\n"
        printf "%s (1%d:0%d) %s (A) %s\r\n", today, i, i, callerName(name[i], c), place[i]
        printf "  Read %d new messages\r\n", i
        printf "  Downloaded FILE%d.ZIP\r\n", i
        printf "  Paged the sysop\r\n"
        printf "%s (1%d:3%d) Logoff\r\n", today, i, i
      } }' >"$dir/block"
    ;;
  long)
    "$awk_tool" -v today="$today" -v callers="$callers" "$caller_name"'
    BEGIN {
      split("Bartholomew Montgomery,Alexandra Fitzgerald,Maximilian Worthington,Genevieve Rutherford,Christopher Abernathy,Evangeline Pemberton,Sebastian Whitmore,Florentina Castellano", name, ",")
      split("Port Washington New York,San Luis Obispo California,Saint Petersburg Florida,Grand Rapids Michigan,Colorado Springs Colorado,Virginia Beach Virginia,Fort Lauderdale Florida,Salt Lake City Utah", place, ",")
      sep = "****************************************"
      act = "Downloaded the file archive of the week from the library"
      for (c = 1; c <= callers; c++) {
        i = (c - 1) % 8 + 1
        printf "%s\r\n", sep
        printf "%s (1%d:0%d) %s (A) %s\r\n", today, i, i, callerName(name[i], c), place[i]
        printf "          %s %d\r\n", act, i
        printf "          Read the new messages in the public echo areas %d\r\n", i
        printf "          Left a long message for the system operator %d\r\n", i
        printf "%s (1%d:3%d) Logoff after a long session on line %d\r\n", today, i, i, i
      } }' >"$dir/block"
    ;;
  *)
    echo "benchmark-board: unknown shape $shape" >&2
    exit 2
    ;;
esac

"$awk_tool" -v n="$lines" '{ line[NR] = $0 } END {
    for (i = 0; i < n; i++) printf "%s\n", line[i % NR + 1] }' \
  "$dir/block" >"$dir/CALLER"
rm -f "$dir/block"
printf '%s\r\n' NO 1 YES CALLER "" BULLETIN.TXT BULLETIN.ANS \
  "Benchmark Board" "Bench Sysop" "Robin Hale" >"$dir/Logtally.CFG"

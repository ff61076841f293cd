#!/usr/bin/env bash
# Lays out a board for the benchmark: Logtally.CFG (one caller log, dated
# lines) and a caller log CALLER of LINES lines, all of today, in DIR.
#
#   scripts/benchmark-board.sh SHAPE LINES DIR [CALLERS]
#
# SHAPE is a list of settings (see "Drawn boards" below), or one of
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
#
# Drawn boards. A SHAPE of comma-separated settings KEY=VALUE draws a board
# from a seed; every setting has a default:
#   seed=N        the seed of the draws (1)
#   length=A-B    the length of each activity line, drawn from A to B bytes
#                 (0-40); separator, logon and leaving lines are drawn from
#                 the same range, and are never shorter than their fields
#   activity=A-B  activity lines a record, drawn (0-4); 0-0 gives records of
#                 a logon and a leaving line only
#   ends=FORM     the line end: crlf, lf, cr or mixed (each line's drawn from
#                 the three) (crlf)
#   dated=YES|NO  DatedLines; with NO the lines carry the node in columns 1
#                 to 8 and are known by their " (" in column 9 (YES)
#   callers=N     distinct callers, drawn for each record (8)
#   accented=1    names of 28 characters with accented letters of code page
#                 437 (a name is cut to 25); else short plain names (0)
#   skip=N        skip names, the first N callers, at most 199 (1)
#   otherdays=P   per cent of records that are not today's: dated the day
#                 before, or with DatedLines NO, carrying an earlier " ("
#                 (0)
#   logs=N        caller logs, CALLER1 to CALLERN (several logs), the lines
#                 shared among them; 1 gives one log CALLER (1)
#   endmark=1     each log ends with the end mark 26 and bytes after it that
#                 are not read (0)
# LINES counts the lines written (before any end mark); the board's file
# `lines` holds that count and `logs` the logs' names in order.
set -euo pipefail

shape=$1 lines=$2 dir=$3 callers=${4:-8}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
today=$(date +%m-%d-%y)
mkdir -p "$dir"
export LC_ALL=C

awk_tool=$(command -v mawk || command -v awk)

# The name of caller number c (from 1), made of one of the eight names.
caller_name='
function callerName(base, c,    round, blank) {
  round = int((c - 1) / 8) + 1
  if (round == 1) return base
  blank = index(base, " ")
  return substr(base, 1, blank) round substr(base, blank)
}'

# Draws the board of the settings $1 into $dir.
draw_board() {
  "$awk_tool" -v settings="$1" -v lines="$lines" -v dir="$dir" \
    -v today="$today" -v yesterday="$(date -d yesterday +%m-%d-%y)" '
    function range(text, least, most) {
      split(text, bounds, "-")
      least = bounds[1] + 0; most = bounds[2] + 0
      return least + int(rand() * (most - least + 1))
    }
    # `n` filler characters: words and blanks, no parenthesis.
    function filler(n,   text) {
      text = ""
      while (length(text) < n) text = text words[int(rand() * 8) + 1] " "
      return substr(text, 1, n)
    }
    # `text` lengthened with filler to a drawn length.
    function drawnLength(text,   n) {
      n = range(setting["length"])
      if (length(text) >= n) return text
      return text " " filler(n - length(text) - 1)
    }
    function nameOf(c,   text, i, n) {
      if (!setting["accented"]) return plain[(c - 1) % 8 + 1] " " c
      # 28 characters of accented letters of code page 437: the first four
      # tell the caller (a name is cut to 25), the rest the same for all.
      text = ""
      for (n = c; length(text) < 4; n = int(n / 16)) text = text accents[n % 16 + 1]
      text = text " "
      for (i = 0; length(text) < 28; i++) text = text accents[(i * 5) % 16 + 1]
      return text
    }
    # The eight columns before the mark: the date, or with DatedLines NO a
    # node name.
    function head(day) {
      if (setting["dated"] == "YES") return day
      return sprintf("Node%4d", int(rand() * 10))
    }
    # The line end of one line; an LF never follows a lone CR on an empty
    # line, where the two would make one line end.
    function lineEnd(text,   form) {
      form = setting["ends"]
      if (form == "mixed") form = forms[int(rand() * 3) + 1]
      if (form == "lf" && text == "" && lastEnd == "\r") form = "cr"
      lastEnd = form == "crlf" ? "\r\n" : form == "lf" ? "\n" : "\r"
      return lastEnd
    }
    function put(text) {
      printf "%s%s", text, lineEnd(text) > logFile
      written++
    }
    function time(minute) {
      return sprintf("(%02d:%02d)", int(minute / 60) % 24, minute % 60)
    }
    function record(   c, day, start, other, a, acts, logon, leaving) {
      c = int(rand() * setting["callers"]) + 1
      other = rand() * 100 < setting["otherdays"]
      day = other && setting["dated"] == "YES" ? yesterday : today
      start = int(rand() * 1380)
      put(drawnLength("********** Node " int(rand() * 10) " "))
      logon = head(day) " " time(start) " " nameOf(c) " (A) " place[(c - 1) % 8 + 1]
      # Another day without dates: a " (" before column 9.
      leaving = head(day) " " time(start + 1 + int(rand() * 40)) " Logoff "
      if (other && setting["dated"] == "NO") {
        logon = "N (" substr(logon, 4)
        leaving = "N (" substr(leaving, 4)
      }
      put(drawnLength(logon))
      acts = range(setting["activity"])
      for (a = 0; a < acts && written < target; a++)
        put(substr("          " filler(300), 1, range(setting["length"])))
      put(drawnLength(leaving))
    }
    BEGIN {
      setting["seed"] = 1; setting["length"] = "0-40"; setting["activity"] = "0-4"
      setting["ends"] = "crlf"; setting["dated"] = "YES"; setting["callers"] = 8
      setting["accented"] = 0; setting["skip"] = 1; setting["otherdays"] = 0
      setting["logs"] = 1; setting["endmark"] = 0
      count = split(settings, pairs, ",")
      for (i = 1; i <= count; i++) {
        split(pairs[i], pair, "=")
        if (!(pair[1] in setting)) { print "benchmark-board: no setting " pair[1] > "/dev/stderr"; exit 2 }
        setting[pair[1]] = pair[2]
      }
      if (setting["length"] !~ /-/) setting["length"] = setting["length"] "-" setting["length"]
      if (setting["activity"] !~ /-/) setting["activity"] = setting["activity"] "-" setting["activity"]
      srand(setting["seed"])
      split("Pat Sample,Jo Baker,Lee Carter,Sam Tully,Robin Hale,Kim Ng,Al Fox,Di Ray", plain, ",")
      split("Anytown,Hill Valley,Oak Ridge,Riverside,Local,Elm Park,Bay,Lakes", place, ",")
      split("modem files message echo upload sysop door chat", words, " ")
      split("crlf lf cr", forms, " ")
      for (i = 1; i <= 16; i++) accents[i] = sprintf("%c", i <= 8 ? 127 + i : 151 + i)
      logs = setting["logs"]
      for (l = 1; l <= logs; l++) {
        logFile = dir "/CALLER" (logs > 1 ? l : "")
        print logFile > (dir "/logs")
        target = int(lines * l / logs)
        lastEnd = ""
        while (written < target) record()
        if (setting["endmark"]) printf "\032%s\r\n", "not read after the end mark" > logFile
        close(logFile)
      }
      print written > (dir "/lines")
      skip = setting["skip"] < setting["callers"] ? setting["skip"] : setting["callers"]
      if (skip > 199) skip = 199
      config = dir "/Logtally.CFG"
      printf "%s\r\n%d\r\n%s\r\nCALLER\r\n\r\nBULLETIN.TXT\r\nBULLETIN.ANS\r\nBenchmark Board\r\nBench Sysop\r\n", \
        (logs > 1 ? "YES" : "NO"), logs, setting["dated"] > config
      for (c = 1; c <= skip; c++) printf "%s\r\n", substr(nameOf(c), 1, 25) > config
      close(config)
    }'
}

case $shape in
  *=*)
    draw_board "$shape"
    exit 0
    ;;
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
echo "$dir/CALLER" >"$dir/logs"
echo "$lines" >"$dir/lines"

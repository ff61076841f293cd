# The same tally as logtally, written in awk, for the benchmark to compare
# against: one caller log with CR LF line ends and dated lines, read as
# records (a separator, a logon line of today, a second line of today), the
# calls and minutes added up by caller name, skip names left out.
#
#   mawk -v today=MM-DD-YY -v skip="Name One|Name Two" -f benchmark-tally.awk LOG
#
# Prints one row a caller (name, place, calls, minutes) in the order of first
# calls, then the totals.
BEGIN {
  RS = "\r\n"
  split(skip, skipped, "|")
  for (i in skipped) skipName[pad(skipped[i])] = 1
  separatorSeen = 0
  seeking = "logon"
  pending = 0
}

function pad(text) {
  text = substr(text, 1, 25)
  while (length(text) < 25) text = text " "
  return text
}

function twoDigits(line, column,    text) {
  text = substr(line, column, 2)
  return text + 0
}

function placeOf(line,    at, marker) {
  at = index(line, "(N)")
  if (at == 0) at = index(line, "(G)")
  if (at == 0) at = index(line, "(A)")
  return at == 0 ? pad("") : pad(substr(line, at + 4))
}

function nameOf(line,    start, rest, end) {
  start = substr(line, 18, 1) == "(" ? 22 : 18
  rest = substr(line, start, 30)
  end = index(rest, "(")
  return pad(end > 0 ? substr(rest, 1, end - 1) : rest)
}

function tally(first, last,    name, minutes, firstHour, lastHour) {
  name = nameOf(first)
  if (name in skipName) return
  firstHour = twoDigits(first, 11)
  lastHour = twoDigits(last, 11)
  if (lastHour < firstHour) lastHour += 24
  minutes = (lastHour - firstHour) * 60 + twoDigits(last, 14) - twoDigits(first, 14) + 1
  if (!(name in calls)) {
    order[++callers] = name
    place[name] = placeOf(first)
  }
  calls[name]++
  spent[name] += minutes
}

{
  # A complete record counts once another line follows it.
  if (pending) {
    tally(pendingFirst, pendingLast)
    pending = 0
  }
  line = substr($0, 1, 80)
  separator = substr(line, 1, 10) == "**********"
  today_ = substr(line, 1, 8) == today
  if (seeking == "logon") {
    if (separator) separatorSeen = 1
    if (today_) {
      first = line
      seeking = "last"
    }
  } else if (separator) {
    separatorSeen = 1
    seeking = "logon"
  } else if (today_) {
    seeking = "logon"
    if (separatorSeen) {
      pending = 1
      pendingFirst = first
      pendingLast = line
    }
  }
}

END {
  for (i = 1; i <= callers; i++) {
    name = order[i]
    printf "%s %s %5d %6d\n", name, place[name], calls[name], spent[name]
    totalCalls += calls[name]
    totalMinutes += spent[name]
  }
  printf "%d calls, %d minutes\n", totalCalls, totalMinutes
}

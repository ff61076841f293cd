#!/usr/bin/env bash
# Checks the HTML page and the JSON list of real runs on the sample board
# (eight callers) and on a board whose logs hold nobody of today (the
# first-caller notice): the page must be valid HTML5 to two validators
# (tidy, and html5lib in strict mode) and fetch or run nothing; the JSON
# must parse, and its callers and totals must be those of the plain
# bulletin of the same run.
#
#   scripts/check-web-outputs.sh
#
# Needs tidy and python3-html5lib (Debian packages). The build goes to
# build/ in the repository (LOGTALLY_BUILD_DIR chooses another).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LOGTALLY_BUILD_DIR:-$root/build}

# Debian's python3, which python3-html5lib serves, before any other.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
command -v tidy >/dev/null && "$python" -c 'import html5lib' 2>/dev/null || {
  echo "check-web-outputs: tidy or python3-html5lib is missing" >&2
  exit 1
}
if ! build_log=$({ cmake -S "$root" -B "$build" &&
  cmake --build "$build" -j2 --target logtally; } 2>&1); then
  printf '%s\n' "$build_log" >&2
  echo "check-web-outputs: the build failed" >&2
  exit 1
fi
# Run as root, the program refuses boards under /tmp: the tests' scratch
# directory is safe for it.
scratch=$(mktemp -d "$(bash "$root/scripts/test-scratch-dir.sh" "$build")/web.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

check_board() {
  local board=$1
  if ! (cd "$board" && "$build/logtally" --html web/today.html --json today.json) \
    >"$board/console.txt" 2>&1; then
    cat "$board/console.txt" >&2
    echo "check-web-outputs: logtally failed on $board" >&2
    return 1
  fi
  tidy -errors -quiet "$board/web/today.html" || {
    echo "check-web-outputs: tidy finds $board/web/today.html invalid" >&2
    return 1
  }
  "$python" - "$board" <<'PYTHON'
import json, re, sys
import html5lib

board = sys.argv[1]
page = open(board + "/web/today.html", "rb").read()
html5lib.HTMLParser(strict=True).parse(page)
text = page.decode("utf-8")
for outside in ("<script", "http:", "https:", "//", "url(", "@import", "src="):
    assert outside not in text, "the page holds " + outside

listing = json.load(open(board + "/today.json", encoding="utf-8"))
plain = open(board + "/BULLETIN.TXT", "rb").read().decode("cp437")
lines = plain.split("\r\n")
totals = [line for line in lines if "There has been a total of" in line]
if not totals:
    assert "You are the first caller today!" in plain
    assert listing["callers"] == [], listing
    assert listing["totals"] == {"callers": 0, "calls": 0, "minutes": 0}
    assert "You are the first caller today!" in text
else:
    found = re.search(r"total of (-?\d+) calls? using (?:(\d+) hours? and )?"
                      r"(-?\d+) minutes?!", totals[0])
    calls, hours, minutes = int(found[1]), int(found[2] or 0), int(found[3])
    rows = lines[lines.index("") + 3:]
    rows = rows[:rows.index("")]
    assert listing["totals"]["calls"] == calls, (listing["totals"], calls)
    assert listing["totals"]["minutes"] == hours * 60 + minutes
    assert listing["totals"]["callers"] == len(rows) == len(listing["callers"])
    assert sum(c["calls"] for c in listing["callers"]) == calls
    for row, caller in zip(rows, listing["callers"]):
        assert row[:25].rstrip() == caller["name"], (row, caller)
        assert row[26:51].rstrip() == caller["place"], (row, caller)
print(board.rsplit("/", 1)[-1] + ": the page is valid and the list matches "
      "the plain bulletin")
PYTHON
}

mkdir -p "$scratch/callers/web" "$scratch/nobody/web"
"$root/examples/make-caller-logs.sh" "$scratch/callers"
# Calls of a day long past only: nobody has called today.
"$root/examples/make-caller-logs.sh" "$scratch/nobody" 01-01-80
check_board "$scratch/callers"
check_board "$scratch/nobody"

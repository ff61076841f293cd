#!/usr/bin/env bash
# Lays out the sample board in DIR: Logtally.CFG and three caller logs,
# DIR/logs/CALLER1 to CALLER3, one per node, with CR LF line ends.
#
#   examples/make-caller-logs.sh DIR [MM-DD-YY]
#
# The logs hold the calls of the given day (today when no date is given) and
# a few of the day before. The same date always gives the same bytes.
#
# What the sample shows, with the default configuration:
#   - Pat Sample calls on nodes 1 and 2, once across an hour (13:52-14:10);
#     PAT SAMPLE in capitals is a caller of its own;
#   - Jo Baker calls on nodes 1 and 2; Chris Ellis on node 3, once with the
#     tag "(S) " in front of the name;
#   - Robin Hale (the sysop) and Test Account are on the skip list;
#   - Lee Carter loses carrier: the record has no logoff line and is not
#     counted;
#   - Sam Tully called only yesterday;
#   - eight callers are counted, so the ANSI row colours go round once.
set -euo pipefail

usage() {
  echo "usage: $0 DIR [MM-DD-YY]" >&2
  exit 64
}

if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
dir=$1
today=${2:-$(date +%m-%d-%y)}
[[ $today =~ ^([0-9]{2})-([0-9]{2})-([0-9]{2})$ ]] || usage

# The logs carry two-digit years; 80 to 99 are taken as 19xx.
month=${BASH_REMATCH[1]} day=${BASH_REMATCH[2]} yy=${BASH_REMATCH[3]}
if [ "$yy" -ge 80 ]; then century=19; else century=20; fi
yesterday=$(date -d "$century$yy-$month-$day -1 day" +%m-%d-%y 2>/dev/null) || usage

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$dir/logs"
cp "$here/board/Logtally.CFG" "$dir/Logtally.CFG"

# Writes stdin to $1, with @D@ replaced by today's date, @Y@ by yesterday's
# and every line ended with CR LF.
write_log() {
  awk -v d="$today" -v y="$yesterday" \
    '{ gsub(/@D@/, d); gsub(/@Y@/, y); printf "%s\r\n", $0 }' >"$1"
}

# Node 1. The lines before the first separator are the end of yesterday.
write_log "$dir/logs/CALLER1" <<'EOF'
@Y@ (23:47) Sam Tully (A) Riverside
          Read 12 messages
@Y@ (23:58) Logoff
********** Node 1 **********
@D@ (00:12) Pat Sample (A) Anytown
          Read 4 messages
          Downloaded: QMODEM.ZIP
@D@ (00:39) Logoff
********** Node 1 **********
@D@ (07:55) Robin Hale (A) Local
          Packed the message base
@D@ (08:20) Logoff
********** Node 1 **********
@D@ (09:03) Jo Baker (G) Hill Valley
          Left a message for Pat Sample
@D@ (09:17) Logoff
********** Node 1 **********
@D@ (10:41) Lee Carter (N) Oak Ridge
          Carrier lost
********** Node 1 **********
@D@ (10:52) Kim Nguyen (A) Lakeside
@D@ (11:06) Logoff
********** Node 1 **********
@D@ (13:52) Pat Sample (A) Anytown
          Uploaded: MAPS.ZIP
@D@ (14:10) Logoff
********** Node 1 **********
EOF

# Node 2.
write_log "$dir/logs/CALLER2" <<'EOF'
********** Node 2 **********
@Y@ (21:30) Sam Tully (A) Riverside
@Y@ (22:04) Logoff
********** Node 2 **********
@D@ (08:30) Test Account (N) Local
@D@ (08:31) Logoff
********** Node 2 **********
@D@ (09:40) PAT SAMPLE (A) Anytown
          Read 1 message
@D@ (09:44) Logoff
********** Node 2 **********
@D@ (12:15) Jo Baker (G) Hill Valley
          Downloaded: PKZ204G.EXE
@D@ (12:58) Logoff
********** Node 2 **********
@D@ (15:30) Morgan Reyes (A) Twin Pines
          Opened door: TRADEWARS
@D@ (16:45) Logoff
********** Node 2 **********
@D@ (17:02) Pat Sample (A) Anytown
@D@ (17:20) Logoff
********** Node 2 **********
EOF

# Node 3.
write_log "$dir/logs/CALLER3" <<'EOF'
********** Node 3 **********
@D@ (10:05) (S) Chris Ellis (G) Cedar Falls
          Downloaded: NODELIST.ZIP
@D@ (10:33) Logoff
********** Node 3 **********
@D@ (11:20) Dana Price (A) Maple Grove
@D@ (11:48) Logoff
********** Node 3 **********
@D@ (14:44) Alex Wu (N) Elm Creek
@D@ (14:44) Logoff
********** Node 3 **********
@D@ (18:10) Chris Ellis (G) Cedar Falls
          Read 7 messages
@D@ (18:25) Logoff
********** Node 3 **********
EOF

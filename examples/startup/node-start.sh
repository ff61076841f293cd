#!/bin/sh
# Start-up of one board node on Linux: tally today's callers into the
# bulletins, then load the board software. Put these lines into the node's
# start script (or run this file from it) and change the two lines marked
# EDIT. LOGTALLY chooses the program (logtally on the PATH by default).
#
# The exit code tells what became of the bulletins:
#   0 and 74   both bulletins were replaced (74: something after that
#              failed, and logtally said what on standard error);
#   71 to 73   the plain (71), the ANSI (72) or both (73) bulletins are
#              neither the earlier nor the new ones; the console names the
#              file and where its earlier text is kept;
#   any other  the run failed and both earlier bulletins are in place, as
#              they were; the console lines above name what failed.

# EDIT: the board's directory, where Logtally.CFG is.
cd /srv/bbs || exit 1

${LOGTALLY:-logtally}
status=$?
case $status in
  0) ;;
  74) echo "logtally: the bulletins were replaced; see the message above for what failed after that" >&2 ;;
  71 | 72 | 73) echo "logtally: a bulletin could not be left as it was; the console above names it and where its earlier text is kept" >&2 ;;
  129 | 130 | 143)
    echo "logtally was stopped by a signal; the earlier bulletins are in place; the board is not loaded" >&2
    exit "$status"
    ;;
  2) echo "logtally: a file was not found (Logtally.CFG or a caller log); the earlier bulletins are in place" >&2 ;;
  77) echo "logtally: refused to run as root; run it as the board's owner; the earlier bulletins are in place" >&2 ;;
  78) echo "logtally: Logtally.CFG was refused; fix the line named above; the earlier bulletins are in place" >&2 ;;
  255) echo "logtally: a file stayed locked or failed after its retries; the earlier bulletins are in place" >&2 ;;
  *) echo "logtally ended with exit code $status; the earlier bulletins are in place" >&2 ;;
esac

# EDIT: the board software of this node.
echo "load the board software here"

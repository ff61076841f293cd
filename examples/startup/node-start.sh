#!/bin/sh
# Start-up of one board node on Linux: tally today's callers into the
# bulletins, then load the board software. Put these lines into the node's
# start script (or run this file from it) and change the two lines marked
# EDIT. LOGTALLY chooses the program (logtally on the PATH by default).

# EDIT: the board's directory, where Logtally.CFG is.
cd /srv/bbs || exit 1

${LOGTALLY:-logtally}
status=$?
# 0: both bulletins written. Otherwise the earlier bulletins are left as
# they were, and the console lines above name the file and the operation.
case $status in
  0) ;;
  129 | 130 | 143)
    echo "logtally was stopped by a signal; the board is not loaded" >&2
    exit "$status"
    ;;
  2) echo "logtally: a file was not found (Logtally.CFG or a caller log)" >&2 ;;
  78) echo "logtally: Logtally.CFG was refused; fix the line named above" >&2 ;;
  255) echo "logtally: a file stayed locked or failed after its retries" >&2 ;;
  *) echo "logtally ended with exit code $status; the bulletins were not changed" >&2 ;;
esac

# EDIT: the board software of this node.
echo "load the board software here"

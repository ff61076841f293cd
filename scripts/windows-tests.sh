#!/usr/bin/env bash
# Cross-builds logtally.exe for 64-bit Windows with mingw-w64 and runs the
# Windows build's tests under wine: scripts/cross-tests.sh win64 (see there).
#
#   scripts/windows-tests.sh [cmake options for the Windows build...]
exec "$(dirname "${BASH_SOURCE[0]}")/cross-tests.sh" win64 "$@"

#!/usr/bin/env bash
# Prints the directory the tests make their scratch boards in: BUILD/test-tmp,
# or, when run as root with BUILD under a directory that another user may
# change (a clone in /tmp), one in root's home. Run as root, the program
# refuses every file on such a way, so a board there could not be tested.
set -euo pipefail
build=$(cd "$1" && pwd -P)
scratch=$build/test-tmp
if [ "$(id -u)" -eq 0 ]; then
  dir=$build
  while :; do
    read -r owner mode < <(stat -c '%u %a' "$dir")
    if [ "$owner" -ne 0 ] || [ $((8#$mode & 8#022)) -ne 0 ]; then
      scratch=${HOME:-/root}/.cache/logtally-test-tmp/$(printf '%s' "$build" | md5sum | cut -c1-12)
      break
    fi
    [ "$dir" = / ] && break
    dir=$(dirname "$dir")
  done
fi
mkdir -p "$scratch"
printf '%s\n' "$scratch"

#!/usr/bin/env bash
# Prints the directory the tests make their scratch boards in. Run as root,
# the program refuses every file on a way that another user may change, as
# through /tmp, so root's tests use a directory of root's own: BUILD/test-tmp
# when every directory above it is root's and its path is short, else one
# under /run or root's home. The path is kept short because the tests' file
# names must fit in the 64 characters a bound name keeps.
set -euo pipefail
build=$(cd "$1" && pwd -P)
if [ "$(id -u)" -ne 0 ]; then
  printf '%s\n' "${TMPDIR:-/tmp}"
  exit 0
fi
unsafe() {  # true when DIR or a directory above it is not root's alone
  local dir=$1 owner mode
  while :; do
    read -r owner mode < <(stat -c '%u %a' "$dir")
    if [ "$owner" -ne 0 ] || [ $((8#$mode & 8#022)) -ne 0 ]; then return 0; fi
    [ "$dir" = / ] && return 1
    dir=$(dirname "$dir")
  done
}
scratch=$build/test-tmp
if unsafe "$build" || [ ${#scratch} -gt 28 ]; then
  tag=$(printf '%s' "$build" | md5sum | cut -c1-8)
  scratch=/run/logtally-$tag
  unsafe /run && scratch=${HOME:-/root}/.lt-$tag
fi
mkdir -p "$scratch"
chmod 755 "$scratch"
printf '%s\n' "$scratch"

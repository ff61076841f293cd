#!/usr/bin/env bash
# Installs what building and testing Logtally needs and the machine lacks:
# cmake, a C++ compiler, GoogleTest, iconv, strace (the tests bring faults
# into the program's calls through it), acl (setfacl, for the tests of
# access lists) and libacl1-dev (the program reads access lists with
# libacl), as Debian or Ubuntu packages.
# As root it runs apt-get; otherwise it prints the one apt-get line to run
# and fails. The demo, the test command and CI all start with it.
#
#   scripts/setup.sh [extra Debian packages...]
set -euo pipefail

packages=()
command -v cmake >/dev/null || packages+=(cmake)
command -v c++ >/dev/null || command -v g++ >/dev/null || packages+=(g++)
command -v make >/dev/null || command -v ninja >/dev/null || packages+=(make)
[ -f /usr/include/gtest/gtest.h ] || packages+=(libgtest-dev)
command -v iconv >/dev/null || packages+=(libc-bin)
command -v strace >/dev/null || packages+=(strace)
command -v setfacl >/dev/null || packages+=(acl)
[ -f /usr/include/acl/libacl.h ] || packages+=(libacl1-dev)
for extra in "$@"; do
  dpkg -s "$extra" >/dev/null 2>&1 || packages+=("$extra")
done
[ ${#packages[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing ${packages[*]}; install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${packages[*]}" >&2
  exit 1
fi
echo "setup: installing ${packages[*]}" >&2
apt-get update -q >&2
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${packages[@]}" >&2

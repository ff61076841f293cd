#!/usr/bin/env bash
# Checks the packages in dist/ (scripts/package.sh makes them): each Debian
# package holds what a Debian package holds and passes Debian's lintian with
# no error and no warning; each Windows zip holds one folder of the program
# and its texts, with CR LF line ends, and a README for Windows sysops.
# Installs lintian first when it is missing (as root; otherwise it prints
# the apt-get line to run).
#
#   scripts/check-packages.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=$root/dist
"$root/scripts/setup.sh" lintian unzip
fail() {
  echo "check-packages: $1" >&2
  exit 1
}

debs=("$dist"/logtally_*.deb)
[ -f "${debs[0]}" ] || fail "no Debian package in dist/"
for deb in "${debs[@]}"; do
  echo "== $(basename "$deb")"
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for path in usr/bin/logtally usr/share/man/man1/logtally.1.gz \
    usr/share/doc/logtally/copyright usr/share/doc/logtally/changelog.Debian.gz \
    usr/share/doc/logtally/manual.md.gz usr/share/doc/logtally/examples/Logtally.CFG \
    usr/share/doc/logtally/examples/node-start.sh; do
    grep -qx "\./$path" <<<"$listing" || fail "$deb lacks /$path"
  done
  dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || fail "$deb: a Maintainer without an address"
  # Every tag of level warning or above fails; overrides carry their reason.
  lintian --fail-on error,warning "$deb" 2>&1 | grep -v '^running with root privileges' || true
  lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian found errors or warnings in $deb"
done

zips=("$dist"/logtally-*-win64.zip "$dist"/logtally-*-win32.zip)
for zip in "${zips[@]}"; do
  [ -f "$zip" ] || fail "no $(basename "$zip") in dist/"
  echo "== $(basename "$zip")"
  folder=$(basename "$zip" .zip)
  expected=$(printf '%s\n' LICENSE.TXT Logtally.CFG NODE.BAT NOTICES.TXT README.TXT logtally.exe |
    sed "s|^|$folder/|" | sort)
  listed=$(unzip -Z1 "$zip" | sort)
  [ "$listed" = "$expected" ] || fail "$zip holds:
$listed
instead of:
$expected"
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/logtally-zip.XXXXXX")
  unzip -q "$zip" -d "$scratch"
  for text in LICENSE.TXT Logtally.CFG NODE.BAT NOTICES.TXT README.TXT; do
    # Each line ends with CR LF: no LF without its CR.
    if tr -d '\r' <"$scratch/$folder/$text" | cmp -s - "$scratch/$folder/$text" ||
      grep -q $'[^\r]$' "$scratch/$folder/$text"; then
      fail "$zip: $text has line ends other than CR LF"
    fi
  done
  # The README is for Windows sysops: nothing of Linux, no file outside
  # the zip.
  if grep -n -i -E 'linux|/proc|chown|chmod|apt(-get)? |scripts/|docs/|\.md\b|\.sh\b' \
    "$scratch/$folder/README.TXT"; then
    fail "$zip: README.TXT speaks of Linux or of files that are not in the zip"
  fi
  grep -q 'winpthreads' "$scratch/$folder/NOTICES.TXT" || fail "$zip: no winpthreads notice"
  grep -q 'MIT License' "$scratch/$folder/LICENSE.TXT" || fail "$zip: LICENSE.TXT is no MIT licence"
  rm -rf "$scratch"
done
echo "check-packages: every package holds what it should"

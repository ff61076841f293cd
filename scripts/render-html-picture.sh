#!/usr/bin/env bash
# Makes docs/html-bulletin.png, the picture of the HTML page (--html) of a
# real run of the sample board of examples/, beside docs/ansi-bulletin.png,
# the same run's ANSI bulletin (scripts/render-ansi-picture.sh).
#
#   scripts/render-html-picture.sh
#
# Needs headless Chromium (Debian package chromium; LOGTALLY_CHROMIUM names
# another). The build goes to build/ in the repository (LOGTALLY_BUILD_DIR
# chooses another). The logs are dated today, because the program reads the
# system date; the page shows no date of the day, so the picture comes out
# the same on any day.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LOGTALLY_BUILD_DIR:-$root/build}
picture=$root/docs/html-bulletin.png
chromium=${LOGTALLY_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$chromium" ] || {
  echo "render: chromium is missing (apt-get install chromium)" >&2
  exit 1
}

if ! build_log=$({ cmake -S "$root" -B "$build" &&
  cmake --build "$build" -j2 --target logtally; } 2>&1); then
  printf '%s\n' "$build_log" >&2
  echo "render: the build failed" >&2
  exit 1
fi
# Run as root, the program refuses boards under /tmp: the tests' scratch
# directory is safe for it.
board=$(mktemp -d "$(bash "$root/scripts/test-scratch-dir.sh" "$build")/picture.XXXXXX")
trap 'rm -rf "$board"' EXIT

"$root/examples/make-caller-logs.sh" "$board"
if ! (cd "$board" && "$build/logtally" --html today.html) >"$board/console.txt" 2>&1; then
  cat "$board/console.txt" >&2
  echo "render: logtally failed" >&2
  exit 1
fi

# A fresh profile, and none of Chromium's own connections: the page loads
# nothing from elsewhere. Chromium refuses to start as root without
# --no-sandbox; an ordinary user keeps the sandbox.
options=(--headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --hide-scrollbars
  "--user-data-dir=$board/profile" --window-size=800,350)
[ "$(id -u)" -eq 0 ] && options+=(--no-sandbox)
mkdir -p "$(dirname "$picture")"
if ! "$chromium" "${options[@]}" "--screenshot=$picture" "file://$board/today.html" \
  >"$board/chromium.log" 2>&1; then
  cat "$board/chromium.log" >&2
  echo "render: chromium failed" >&2
  exit 1
fi
echo "wrote $picture"

#!/usr/bin/env bash
# Checks the program's promises over generated boards on one build: each
# board is laid out for the build and for the native Linux build, and on
# each `logtally --check` and then `logtally` run. A board fails when the
# build's exit code, bulletins or console differ from the native build's,
# when --check changes any file or ends with another code than the run,
# when the outputs after the run (both bulletins, and the HTML page and the
# JSON list that every run asks for beside the plain bulletin) do not match
# the exit code (0 or 74: all new; any other code: all as they were), when
# a run that ends 0
# leaves a name of the program's or loses a bulletin's links, or when the
# plain bulletin's callers, calls and minutes differ from a reference tally
# of the logs. Each failure names its seed and the command that checks that
# board again.
#
#   scripts/board-properties.sh TARGET [--strict] [-j JOBS] [SEEDS...]
#   scripts/board-properties.sh TARGET --soak COUNT [-j JOBS]
#
# TARGET is native (build/logtally), sanitize (build-sanitize/logtally, the
# sanitizers' build), aarch64, armhf, s390x (under qemu-user), win64 or
# win32 (under wine), each from build-TARGET as scripts/cross-tests.sh
# leaves it. SEEDS are numbers, ranges A-B, fixed:N (seeds 1 to N) and
# day:N (N seeds drawn from today's date); without them: fixed:240 day:60
# natively, fixed:45 day:15 on the emulated targets. --soak checks COUNT
# boards of random seeds. Failures that tests/boards/known-breaks lists
# are reported as known breaks and do not fail the check; --strict counts
# them too. The boards are laid out under TMPDIR; run as root, some are run
# by an ordinary uid (setpriv) and some on a small tmpfs or a FUSE FAT
# image (fusefat, mkfs.fat), skipped where those are missing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LOGTALLY_BUILD_DIR:-$root/build}
if [ $# -lt 1 ]; then
  sed -n '/^#   scripts/p' "$0" >&2
  exit 64
fi
target=$1
shift

options=() seeds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --strict) options+=(--strict) ;;
    -j) options+=(-j "$2"); shift ;;
    --soak) seeds+=("random:$2"); shift ;;
    --seed) ;; # the seeds follow
    *) seeds+=("$1") ;;
  esac
  shift
done

if [ ! -x "$build/logtally-boards" ] || [ ! -x "$build/logtally" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j2 --target logtally logtally-boards >/dev/null
fi

# Run as root, the program refuses a board under a directory that another
# user may change, such as /tmp: the boards go where root's tests put theirs.
TMPDIR=$(bash "$root/scripts/test-scratch-dir.sh" "$build")
export TMPDIR

program=() windows_flag=() reference=(--reference "$build/logtally")
case "$target" in
  native)
    program=("$build/logtally") reference=()
    ;;
  sanitize)
    program=(env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      "${LOGTALLY_SANITIZE_BUILD_DIR:-$root/build-sanitize}/logtally")
    ;;
  aarch64 | armhf | s390x | win64 | win32)
    # shellcheck source=scripts/cross-targets.sh
    . "$root/scripts/cross-targets.sh"
    cross_target "$target"
    cross_build=${LOGTALLY_CROSS_BUILD_DIR:-$root/build-$target}
    if [ "$windows" -eq 1 ]; then
      wine=$(sed -n 's/^LOGTALLY_WINE:FILEPATH=//p' "$cross_build/CMakeCache.txt")
      export WINEPREFIX=$cross_build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
      mkdir -p "$WINEPREFIX"
      wineserver -p </dev/null >/dev/null 2>&1 || true # one may be running already
      trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
      wine wineboot </dev/null >/dev/null 2>&1
      program=("$wine" "$cross_build/logtally.exe") windows_flag=(--windows)
    else
      program=("qemu-${toolchain%%-*}" -L "/usr/$toolchain" "$cross_build/logtally")
    fi
    ;;
  *)
    echo "$0: unknown target $target (native, sanitize, aarch64, armhf, s390x, win64 or win32)" >&2
    exit 64
    ;;
esac
for word in "${program[@]}"; do
  case "$word" in */*) [ -e "$word" ] || { echo "$0: no $word: build it first" >&2; exit 1; } ;; esac
done

if [ ${#seeds[@]} -eq 0 ]; then
  case "$target" in
    native | sanitize) seeds=(fixed:240 day:60) ;;
    *) seeds=(fixed:45 day:15) ;;
  esac
fi

exec "$build/logtally-boards" check --target "$target" --program "${program[*]@Q}" \
  "${windows_flag[@]}" "${reference[@]}" --known-breaks "$root/tests/boards/known-breaks" \
  --rerun "scripts/board-properties.sh $target --seed" "${options[@]}" "${seeds[@]}"

#!/usr/bin/env bash
# Fails when a source file includes a layer above its own or across: each
# folder may include only itself and the folders listed for it below. Tests
# (*_test.cc and the test fixtures beside them), src/testing/, tests/ and
# fuzz/ may include any layer. Also fails when two files of one folder
# include each other's headers.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed_for() {
  case "$1" in
    base) echo "base" ;;
    platform) echo "platform base" ;;
    platform/console) echo "platform/console platform base" ;;
    platform/posix) echo "platform/posix platform/console platform base" ;;
    platform/windows) echo "platform/windows platform/console platform base" ;;
    textio) echo "textio platform base" ;;
    sharedfile) echo "sharedfile textio platform base" ;;
    callerlog) echo "callerlog sharedfile textio platform base" ;;
    bulletin) echo "bulletin callerlog sharedfile textio platform base" ;;
    run) echo "run bulletin callerlog sharedfile textio platform base" ;;
    *) echo "" ;;
  esac
}

is_test_file() {
  case "$1" in
    *_test.cc | *_test_fixture.h | *_test_support.h) return 0 ;;
    *) return 1 ;;
  esac
}

failures=0
while IFS= read -r file; do
  folder=$(dirname "${file#src/}")
  [ "$folder" = testing ] && continue
  is_test_file "$file" && continue
  allowed=$(allowed_for "$folder")
  # main.cc chooses the platform the program runs on.
  [ "$file" = src/run/main.cc ] && allowed="$allowed platform/posix platform/windows"
  while IFS= read -r included; do
    target=$(dirname "$included")
    ok=0
    for layer in $allowed; do [ "$target" = "$layer" ] && ok=1; done
    if [ $ok -eq 0 ]; then
      echo "$file includes $included: $folder may include only: $allowed"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.cc' -o -name '*.h' | sort)

# Two files of one folder that include each other's headers.
while IFS= read -r file; do
  stem=${file%.*}
  folder=$(dirname "${file#src/}")
  while IFS= read -r included; do
    [ "$(dirname "$included")" = "$folder" ] || continue
    other="src/${included%.h}"
    [ "$other" = "$stem" ] && continue
    for candidate in "$other.cc" "$other.h"; do
      [ -f "$candidate" ] || continue
      if grep -q "^#include \"${stem#src/}.h\"" "$candidate"; then
        echo "$file and $candidate include each other"
        failures=$((failures + 1))
      fi
    done
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.cc' -o -name '*.h' | grep -v -e _test -e '^src/testing/' | sort)

if [ $failures -gt 0 ]; then
  echo "check-layers: $failures include(s) out of layer order"
  exit 1
fi
echo "check-layers: every include follows the layer order"

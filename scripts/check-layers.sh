#!/usr/bin/env bash
# Fails when a source file includes a layer above its own or across: each
# folder may include only itself and the layers that it links, directly or
# through others, in the list of layers in CMakeLists.txt. Tests
# (*_test.cc and the test fixtures beside them), src/testing/, tests/ and
# fuzz/ may include any layer; src/boardgen/ (the board generator, whose
# reference tally must stay apart from the program) none but itself. Also
# fails when two files of one folder include each other's headers.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers and what each links, as "FOLDER: LINKS..." lines of
# set(LOGTALLY_LAYERS ...) in CMakeLists.txt, and the system layers.
declare -A links
layers=()
while IFS=: read -r folder linked; do
  layers+=("$folder")
  links[$folder]=$linked
done < <(sed -n '/^set(LOGTALLY_LAYERS$/,/^)$/s/^ *"\(.*\)"$/\1/p' CMakeLists.txt)
read -r -a system_layers < <(sed -n 's/^set(LOGTALLY_SYSTEM_LAYERS \(.*\))$/\1/p' CMakeLists.txt)
if [ ${#layers[@]} -eq 0 ] || [ ${#system_layers[@]} -eq 0 ]; then
  echo "check-layers: no LOGTALLY_LAYERS or LOGTALLY_SYSTEM_LAYERS in CMakeLists.txt" >&2
  exit 1
fi

# Each layer links only layers listed before it, below it.
failures=0
listed=" "
for folder in "${layers[@]}"; do
  for linked in ${links[$folder]}; do
    case "$listed" in
      *" $linked "*) ;;
      *) echo "CMakeLists.txt: $folder links $linked, which is not listed below it"
         failures=$((failures + 1)) ;;
    esac
  done
  listed="$listed$folder "
done

# The folders that files of FOLDER may include: itself and every layer its
# links reach.
allowed_for() {
  local pending=("$1") reached=() next layer seen
  while [ ${#pending[@]} -gt 0 ]; do
    next=${pending[0]}
    pending=("${pending[@]:1}")
    seen=0
    for layer in "${reached[@]}"; do [ "$layer" = "$next" ] && seen=1; done
    [ $seen -eq 1 ] && continue
    reached+=("$next")
    # shellcheck disable=SC2206
    pending+=(${links[$next]:-})
  done
  [ -n "${links[$1]+set}" ] && echo "${reached[*]}"
  return 0
}

is_test_file() {
  case "$1" in
    *_test.cc | *_test_fixture.h | *_test_support.h) return 0 ;;
    *) return 1 ;;
  esac
}

while IFS= read -r file; do
  folder=$(dirname "${file#src/}")
  [ "$folder" = testing ] && continue
  if [ "$folder" = boardgen ]; then
    allowed=boardgen
  else
    is_test_file "$file" && continue
    allowed=$(allowed_for "$folder")
  fi
  # main.cc chooses the platform the program runs on.
  [ "$file" = src/run/main.cc ] && allowed="$allowed ${system_layers[*]}"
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

# The table of folders in docs/internals.md names the layers in their order.
documented=$(sed -n 's/^| `src\/\(.*\)\/` |.*/\1/p' docs/internals.md | grep -vx -e testing -e boardgen || true)
if [ "$documented" != "$(printf '%s\n' "${layers[@]}")" ]; then
  echo "docs/internals.md's table of folders does not name the layers of CMakeLists.txt in order:"
  diff <(printf '%s\n' "${layers[@]}") <(echo "$documented") || true
  failures=$((failures + 1))
fi

if [ $failures -gt 0 ]; then
  echo "check-layers: $failures fault(s) in the layer order"
  exit 1
fi
echo "check-layers: every include follows the layer order"

#!/usr/bin/env bash
# Puts small faults into the code one at a time and runs the tests against
# each: a fault that every test lets through names a gap in the tests of a
# change. For a developer's own change, run on the files it touched.
#
#   scripts/mutants.sh [-j JOBS] [-R TEST_REGEX] [FILE...]
#
# The faults are text substitutions listed in a mutants.txt beside the code
# they change (in the same folder); FILE names the sources whose faults are
# tried, every list under src/ when none is given. Each entry of a list is
# its file's name, the text as it stands in that file (exactly once) after
# "- " and the text that replaces it after "+ ", on three lines, after a
# comment ("# ...") that says what a user would see:
#
#   # An hour of 24 is accepted: 00:10 to 24:30 counts 1,461 minutes.
#   caller_fields.cc
#   - if (hour < 0 || hour >= kHoursPerDay) hour = 0;
#   + if (hour < 0 || hour > kHoursPerDay) hour = 0;
#
# The working tree, with its uncommitted changes, is copied to a scratch
# directory, built there and tested once as it is (that run must pass);
# then each fault is put in, built and tested (ctest: -R narrows the
# tests; -j how many builds and tests run at once, every core's when not
# given), and taken out again. Each is reported as killed (a test failed;
# the first to fail is named), SURVIVED (every test passed), unbuilt (it
# does not compile) or stale (its text is not in its file exactly once).
# Exits 1 when any survived or is stale.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
test_regex=
while getopts "j:R:" option; do
  case $option in
    j) jobs=$OPTARG ;;
    R) test_regex=$OPTARG ;;
    *) echo "usage: $0 [-j JOBS] [-R TEST_REGEX] [FILE...]" >&2; exit 64 ;;
  esac
done
shift $((OPTIND - 1))

# The lists to read: those beside the named files, or every one.
cd "$root"
lists=()
wanted=()
if [ $# -eq 0 ]; then
  while IFS= read -r list; do lists+=("$list"); done < <(find src -name mutants.txt | sort)
else
  for file in "$@"; do
    file=$(realpath --relative-to="$root" "$file")
    list=$(dirname "$file")/mutants.txt
    [ -f "$list" ] || { echo "$file: no $list beside it" >&2; continue; }
    wanted+=("$file")
    case " ${lists[*]-} " in *" $list "*) ;; *) lists+=("$list") ;; esac
  done
fi

# Reads the entries of list $1 into the arrays below, those that change a
# named file only, when files are named.
entry_file=() entry_from=() entry_to=() entry_what=()
read_list() {
  local list=$1 line what="" file="" from="" have_from=0 folder
  folder=$(dirname "$list")
  while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      "# "*) what="${what:+$what }${line#"# "}" ;;
      "- "*) from=${line#"- "}; have_from=1 ;;
      "+ "* | "+")
        if [ -z "$file" ] || [ $have_from -eq 0 ]; then
          echo "$list: \"$line\" without a file and a \"- \" line before it" >&2
          exit 1
        fi
        if [ ${#wanted[@]} -eq 0 ] || [[ " ${wanted[*]} " == *" $folder/$file "* ]]; then
          entry_file+=("$folder/$file")
          entry_from+=("$from")
          entry_to+=("${line#+}")
          entry_to[-1]=${entry_to[-1]# }
          entry_what+=("$what")
        fi
        what="" file="" have_from=0 ;;
      "") what="" ;;
      "#"*) ;;
      *) file=$line ;;
    esac
  done <"$list"
}
for list in "${lists[@]}"; do read_list "$list"; done
if [ ${#entry_file[@]} -eq 0 ]; then
  echo "no faults are listed for these files" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/logtally-mutants.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# Open to all, as the tests that run the program as another user need.
chmod 755 "$scratch"
echo "== copying the working tree to $scratch"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' path; do [ -e "$path" ] && printf '%s\0' "$path"; done |
  tar --null -T - -cf - | tar -xf - -C "$scratch"

build=$scratch/build
ctest_args=(--test-dir "$build" -j"$jobs" --stop-on-failure --timeout 300)
[ -n "$test_regex" ] && ctest_args+=(-R "$test_regex")
echo "== building and testing the code as it is"
cmake -S "$scratch" -B "$build" >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 1; }
cmake --build "$build" -j"$jobs" >"$scratch/build.log" 2>&1 ||
  { tail -n 40 "$scratch/build.log"; exit 1; }
ctest "${ctest_args[@]}" --output-on-failure >"$scratch/test.log" 2>&1 ||
  { tail -n 60 "$scratch/test.log"; echo "the tests fail without any fault" >&2; exit 1; }

failed=0
for i in "${!entry_file[@]}"; do
  file=${entry_file[$i]} from=${entry_from[$i]} to=${entry_to[$i]}
  label="$file: ${entry_what[$i]}"
  target=$scratch/$file
  content=
  if [ -f "$target" ]; then IFS= read -r -d '' content <"$target" || true; fi
  after=${content#*"$from"}
  if [ -z "$from" ] || [ "$after" = "$content" ] || [[ $after == *"$from"* ]]; then
    echo "stale     $label"
    echo "          (\"$from\" is not in the file exactly once)"
    failed=1
    continue
  fi
  cp "$target" "$scratch/original"
  printf '%s' "${content/"$from"/"$to"}" >"$target"
  if ! cmake --build "$build" -j"$jobs" >"$scratch/build.log" 2>&1; then
    echo "unbuilt   $label"
  elif ctest "${ctest_args[@]}" >"$scratch/test.log" 2>&1; then
    echo "SURVIVED  $label"
    echo "          - $from"
    echo "          + $to"
    failed=1
  else
    echo "killed    $label"
    # The first test that failed, as ctest's summary names it.
    sed -n '/^The following tests FAILED:/{n;s/^[[:space:]]*[0-9]* - /          by /
      s/  # .*//;s/ ([A-Za-z ]*)$//;p;q;}' "$scratch/test.log"
  fi
  cp "$scratch/original" "$target"
done
exit $failed

#!/usr/bin/env bash
# Runs the guard half of the exit-time destructor check over small built
# trees: a copy of the check beside a src/ of fixtures, a compile database and
# the objects the compiler (CXX) made of it. The check must name a unit whose
# object builds a static behind a guard, a unit without its object file, and
# a unit that calls an enumeration name of protoc's lite classes, and fail
# when the database lacks a source of src/; a tree of the forms without a
# guard passes, and so does one with the guards of those names.
#   check-fails-on-a-guard.sh CHECK CXX GUARDED_FIXTURE CLEAN_FIXTURE ENUM_NAMES_FIXTURE CALLER_FIXTURE
set -uo pipefail
check=$1
cxx=$2
guarded=$3
clean=$4
enum_names=$5
caller=$6
include=$(cd "$(dirname "$check")/.." && pwd)/src
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name | units in src/ | units in the database | units built | status | the one line expected
cases=(
  "guarded|G C|G C|G C|1|src/StaticBehindGuard.cpp:1: a static built at its first use behind a guard"
  "object missing|C|C||1|src/StaticsWithoutGuard.cpp:1: no object file"
  "unit not in the database|G C|C|C|2|check-exit-time-destructors: 1 source file(s) of src/ are not in"
  "no guard|C|C|C|0|check-exit-time-destructors: 1 file(s), no exit-time destructor and no guarded static"
  "enumeration names|E C|E C|E C|0|check-exit-time-destructors: 2 file(s), no exit-time destructor and no guarded static"
  "a call of an enumeration name|E N|E N|E N|1|src/CallsEnumName.cpp:1: calls PelloxDataMessage::Kind_Name"
)

file_of() {
  case $1 in
    G) echo "$guarded" ;;
    C) echo "$clean" ;;
    E) echo "$enum_names" ;;
    N) echo "$caller" ;;
  esac
}

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name in_src in_database built status expected <<<"$entry"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/scripts" "$tree/src" "$tree/build"
  cp "$check" "$tree/scripts/"
  for unit in $in_src; do
    cp "$(file_of "$unit")" "$tree/src/"
  done
  commands=""
  for unit in $in_database; do
    source=$tree/src/$(basename "$(file_of "$unit")")
    command="$cxx -std=c++17 -I$include -o $source.o -c $source"
    commands+="${commands:+,}{\"directory\": \"$tree/build\", \"file\": \"$source\", \"command\": \"$command\"}"
    if [[ " $built " == *" $unit "* ]]; then
      (cd "$tree/build" && $command) || { echo "FAIL ($name): $cxx failed"; failed=1; }
    fi
  done
  echo "[$commands]" >"$tree/build/compile_commands.json"

  output=$(BUILD_DIR="$tree/build" JOBS=1 "$tree/scripts/check-exit-time-destructors.sh" 2>&1)
  got=$?
  echo "--- $name (exit $got)"
  echo "$output"
  findings=$(grep -v '^check-exit-time-destructors: [0-9]* finding' <<<"$output")
  if [ "$got" -ne "$status" ]; then
    echo "FAIL ($name): the check ended with $got, not $status"
    failed=1
  elif [ "$(wc -l <<<"$findings")" -ne 1 ] || [[ "$findings" != "$expected"* ]]; then
    echo "FAIL ($name): expected the one line \"$expected ...\""
    failed=1
  fi
done
if [ "$failed" -eq 0 ]; then
  echo "PASS: every case ends as expected"
fi
exit "$failed"

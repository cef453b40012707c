#!/usr/bin/env bash
# Runs the exit-time destructor check on the fixture, which holds one static
# with a destructor among statics of the forms that have none, and expects the
# check to fail and to name that line alone.
set -uo pipefail
check=$1
fixture=$2
root=$(cd "$(dirname "$check")/.." && pwd)

line=$(grep -n 'the one the check reports' "$fixture" | cut -d: -f1)
expected="$(realpath --relative-to="$root" "$fixture"):$line: declaration requires an exit-time destructor"

output=$("$check" "$fixture" 2>&1)
status=$?
echo "$output"
if [ "$status" -ne 1 ]; then
  echo "FAIL: the check ended with $status, not 1"
  exit 1
fi
findings=$(grep -v '^check-exit-time-destructors:' <<<"$output")
if [ "$(wc -l <<<"$findings")" -ne 1 ] || [[ "$findings" != "$expected"* ]]; then
  echo "FAIL: expected the one finding \"$expected ...\""
  exit 1
fi
echo "PASS: the check names line $line and nothing else"

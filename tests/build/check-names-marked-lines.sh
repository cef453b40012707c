#!/usr/bin/env bash
# Runs a source check (scripts/check-*.sh) on fixtures whose lines that the
# check must name end with the comment "// finding", and passes only when the
# check fails (status 1) and names exactly those lines: each marked line, and
# no other.
#   check-names-marked-lines.sh CHECK FIXTURE...
set -uo pipefail
check=$1
shift

output=$("$check" "$@" 2>&1)
status=$?
echo "$output"
if [ "$status" -ne 1 ]; then
  echo "FAIL: the check ended with $status, not 1"
  exit 1
fi
expected=$(for fixture in "$@"; do grep -n '// finding$' "$fixture" | cut -d: -f1 | sed "s|^|$fixture:|"; done | sort)
named=$(grep -oE '^[^:[:space:]]+:[0-9]+:' <<<"$output" | sed 's/:$//' | sort)
if [ -z "$expected" ]; then
  echo "FAIL: the fixtures mark no line"
  exit 1
fi
if [ "$expected" != "$named" ]; then
  echo "FAIL: the check named other lines than those marked"
  diff <(echo "$expected") <(echo "$named") | sed 's/^</marked, not named:/; s/^>/named, not marked:/' | grep -v '^[0-9]'
  exit 1
fi
echo "PASS: the check names the $(wc -l <<<"$expected") marked lines and no other"

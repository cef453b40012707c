#!/bin/sh
# Runs an ODBC client program of the system (isql, iusql, iodbctest) with the
# given text on its standard input, and checks its output:
#   e2e-client.sh INPUT PATTERN... -- COMMAND [ARG...]
# Every PATTERN (an extended regular expression) must match a line of the
# output; no sanitizer report may appear. A driver built with the sanitizers
# needs their runtime first in a client that is not: KOLVO_E2E_PRELOAD names
# it. What such a client and its driver manager leave allocated at exit is
# theirs, not the driver's, so leaks are not checked there.
set -u
input=$1
shift
patterns=""
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  patterns="$patterns
$1"
  shift
done
[ "$#" -gt 0 ] && shift
if [ -n "${KOLVO_E2E_PRELOAD:-}" ]; then
  export LD_PRELOAD="$KOLVO_E2E_PRELOAD"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
fi
output=$(printf '%b' "$input" | "$@" 2>&1)
status=$?
printf '%s\n' "$output"
failed=0
if [ "$status" -ne 0 ]; then
  echo "e2e-client: exit status $status" >&2
  failed=1
fi
if printf '%s\n' "$output" | grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:'; then
  echo "e2e-client: sanitizer report" >&2
  failed=1
fi
echo "$patterns" | while IFS= read -r pattern; do
  [ -z "$pattern" ] && continue
  if ! printf '%s\n' "$output" | grep -Eq -- "$pattern"; then
    echo "e2e-client: no line matches '$pattern'" >&2
    exit 1
  fi
done || failed=1
exit "$failed"

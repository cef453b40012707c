#!/bin/sh
# The fetch benchmark in one command, over a built tree (Release, see
# README.md):
#   bench/run-fetch.sh [BUILD_DIR] [fetch_bench options...]
# BUILD_DIR defaults to build/release. Starts pellox-testserver on loopback
# with synthetic answers of the row counts fetch_bench asks for (1,000,000
# and 10,000,000 unless --rows or --large-rows say otherwise), registers the
# built driver and a data source in ini files of a temporary folder (never
# the machine's own, as the end-to-end tests do), runs fetch_bench against
# it and stops the server.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
[ $# -gt 0 ] && shift
build=$(cd "$build" && pwd)

server=$build/tests/server/pellox-testserver
driver=$build/driver/libPelloxODBC64.so
bench=$build/bench/fetch_bench
parse=$build/bench/frame_parse_bench
for f in "$server" "$driver" "$bench" "$parse"; do
  if [ ! -f "$f" ]; then
    echo "run-fetch: $f is missing; build the tree first (see bench/README.md)" >&2
    exit 1
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pellox-fetch-bench.XXXXXX")
env=$tmp/environment
cleanup() {
  "$here/../tests/e2e/e2e-env.sh" stop "$env" || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

# The row counts fetch_bench will ask for: its defaults unless given.
rows=1000000 large=10000000 previous=
for arg in "$@"; do
  case "$previous" in
    --rows) rows=$arg ;;
    --large-rows) large=$arg ;;
  esac
  previous=$arg
done

columns="INTEGER, BIGINT, DOUBLE, VARCHAR(20), TIMESTAMP"
for count in $rows $large; do
  printf 'regex: .*bench_rows_%s\\b.*\nsynthetic: %s %s\n\n' "$count" "$count" "$columns"
done >"$tmp/bench.script"

"$here/../tests/e2e/e2e-env.sh" start "$env" "$server" "$here/../tests/server/sample/analytics.sql" "$driver" \
  --script "$tmp/bench.script" --batch-size 1000 >/dev/null
endpoint=$(awk '$1 == "host" && $2 == "0" { print $3 }' "$env/ports")

# PELLOX_COUNT_LOCKS=1: the fetching threads' lock acquisitions are counted
# through the preloaded interposer (the locks/call column).
preload=
if [ "${PELLOX_COUNT_LOCKS:-0}" = 1 ]; then
  preload=$build/bench/liblockcount.so
fi

echo "fetch benchmark: test server at $endpoint, rows of $columns, rowset 1,000"
ODBCSYSINI=$env ODBCINI=$env/odbc.ini KOLVOINI=$env/PelloxODBC-unixodbc.ini LD_PRELOAD=$preload \
  "$bench" --server "$endpoint" --connection "DSN=pellox" --parse-program "$parse" "$@"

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
# PELLOX_BENCH_TOOL runs the benchmark under a tool (see bench-env.sh).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench-env.sh"
bench_tree run-fetch "${1:-}" fetch_bench frame_parse_bench
[ $# -gt 0 ] && shift
bench=$build/bench/fetch_bench
parse=$build/bench/frame_parse_bench
bench_folder fetch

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

bench_start --batch-size 1000

# PELLOX_COUNT_LOCKS=1: the fetching threads' lock acquisitions are counted
# through the preloaded interposer (the locks/call column).
preload=
if [ "${PELLOX_COUNT_LOCKS:-0}" = 1 ]; then
  preload=$build/bench/liblockcount.so
fi

echo "fetch benchmark: test server at $endpoint, rows of $columns, rowset 1,000"
ODBCSYSINI=$env ODBCINI=$env/odbc.ini KOLVOINI=$env/PelloxODBC-unixodbc.ini LD_PRELOAD=$preload \
  $tool "$bench" --server "$endpoint" --connection "DSN=pellox" --parse-program "$parse" "$@"

#!/bin/sh
# The fetch benchmark in one command, over a built tree (Release, see
# README.md):
#   bench/run-fetch.sh [BUILD_DIR] [fetch_bench options...]
# BUILD_DIR defaults to build/release. Starts pellox-testserver on loopback
# with synthetic answers of the row counts fetch_bench asks for (1,000,000
# and 10,000,000 unless --rows or --large-rows say otherwise), registers the
# built driver and a data source in ini files of a temporary folder (never
# the machine's own), runs fetch_bench against it and stops the server.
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
  if [ ! -x "$f" ] && [ ! -f "$f" ]; then
    echo "run-fetch: $f is missing; build the tree first (see bench/README.md)" >&2
    exit 1
  fi
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/pellox-fetch-bench.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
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
for rows in $rows $large; do
  printf 'regex: .*bench_rows_%s\\b.*\nsynthetic: %s %s\n\n' "$rows" "$rows" "$columns"
done >"$dir/bench.script"

"$server" --host 127.0.0.1 --batch-size 1000 --script "$dir/bench.script" --ports-file "$dir/ports" \
  >"$dir/server.log" 2>&1 </dev/null &
pid=$!
tries=0
while [ ! -f "$dir/ports" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "run-fetch: the test server did not start" >&2
    cat "$dir/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
endpoint=$(awk '$1 == "host" && $2 == "0" { print $3 }' "$dir/ports")

cat >"$dir/odbcinst.ini" <<INI
[PelloxODBC]
Description=PelloxODBC
Driver=$driver
INI
cat >"$dir/odbc.ini" <<INI
[pellox-bench]
Driver=PelloxODBC
Host=${endpoint%:*}
Port=${endpoint##*:}
Instance=pellox
UID=pellox
PWD=pellox
INI
printf '[Driver]\nODBCInstLib=libodbcinst.so.2\n' >"$dir/PelloxODBC.ini"

echo "fetch benchmark: test server at $endpoint, rows of $columns, rowset 1,000"
ODBCSYSINI=$dir ODBCINI=$dir/odbc.ini KOLVOINI=$dir/PelloxODBC.ini \
  "$bench" --server "$endpoint" --connection "DSN=pellox-bench" --parse-program "$parse" "$@"

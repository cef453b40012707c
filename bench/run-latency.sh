#!/bin/sh
# The latency benchmark in one command, over a built tree (Release, see
# README.md):
#   bench/run-latency.sh [BUILD_DIR] [latency_bench options...]
# Starts pellox-testserver on loopback with a scripted one-row answer and the
# sample database (for SQLTables), registers the built driver and a data
# source in ini files of a temporary folder, runs latency_bench against it
# and stops the server.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
[ $# -gt 0 ] && shift
build=$(cd "$build" && pwd)

server=$build/tests/server/pellox-testserver
driver=$build/driver/libPelloxODBC64.so
bench=$build/bench/latency_bench
for f in "$server" "$driver" "$bench"; do
  if [ ! -f "$f" ]; then
    echo "run-latency: $f is missing; build the tree first (see bench/README.md)" >&2
    exit 1
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pellox-latency-bench.XXXXXX")
env=$tmp/environment
cleanup() {
  "$here/../tests/e2e/e2e-env.sh" stop "$env" || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

printf 'regex: .*bench_one_row\\b.*\nsynthetic: 1 INTEGER\n\n' >"$tmp/bench.script"
"$here/../tests/e2e/e2e-env.sh" start "$env" "$server" "$here/../tests/server/sample/analytics.sql" "$driver" \
  --script "$tmp/bench.script" >/dev/null
endpoint=$(awk '$1 == "host" && $2 == "0" { print $3 }' "$env/ports")

echo "latency benchmark: test server at $endpoint"
ODBCSYSINI=$env ODBCINI=$env/odbc.ini KOLVOINI=$env/PelloxODBC-unixodbc.ini \
  "$bench" --server "$endpoint" --connection "DSN=pellox" "$@"

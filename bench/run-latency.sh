#!/bin/sh
# The latency benchmark in one command, over a built tree (Release, see
# README.md):
#   bench/run-latency.sh [BUILD_DIR] [latency_bench options...]
# Starts pellox-testserver on loopback with a scripted one-row answer and the
# sample database (for SQLTables), registers the built driver and a data
# source in ini files of a temporary folder, runs latency_bench against it
# and stops the server.
# PELLOX_BENCH_TOOL runs the benchmark under a tool (see bench-env.sh).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench-env.sh"
bench_tree run-latency "${1:-}" latency_bench
[ $# -gt 0 ] && shift
bench=$build/bench/latency_bench
bench_folder latency

printf 'regex: .*bench_one_row\\b.*\nsynthetic: 1 INTEGER\n\n' >"$tmp/bench.script"
bench_start

echo "latency benchmark: test server at $endpoint"
ODBCSYSINI=$env ODBCINI=$env/odbc.ini KOLVOINI=$env/PelloxODBC-unixodbc.ini \
  $tool "$bench" --server "$endpoint" --connection "DSN=pellox" "$@"

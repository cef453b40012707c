#!/bin/sh
# The connect benchmark in one command, over a built tree (Release, see
# README.md):
#   bench/run-connects.sh [BUILD_DIR] [connect_bench options...]
# Starts pellox-testserver on loopback with the sample database, registers
# the built driver and a data source in ini files of a temporary folder,
# and runs connect_bench twice, each in a process of its own: as an
# application runs it, then with unixODBC's installer library loaded by the
# process itself (LD_PRELOAD), which no unload can take away. Stops the
# server.
# PELLOX_BENCH_TOOL runs the benchmark under a tool (see bench-env.sh).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench-env.sh"
bench_tree run-connects "${1:-}" connect_bench
[ $# -gt 0 ] && shift
bench=$build/bench/connect_bench
bench_folder connects

: >"$tmp/bench.script"
bench_start

echo "connect benchmark: test server at $endpoint, DSN=pellox, SELECT 1 per connect"
for preload in "" libodbcinst.so.2; do
  echo
  echo "installer library preloaded: ${preload:-no}"
  ODBCSYSINI=$env ODBCINI=$env/odbc.ini KOLVOINI=$env/PelloxODBC-unixodbc.ini LD_PRELOAD=$preload \
    $tool "$bench" --connection "DSN=pellox" "$@"
done

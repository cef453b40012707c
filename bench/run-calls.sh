#!/bin/sh
# The per-call benchmark in one command, over a built tree (Release, see
# README.md):
#   bench/run-calls.sh [BUILD_DIR] --case NAME [call_bench options...]
# Starts pellox-testserver on loopback with the sample database, registers
# the built driver and a data source in ini files of a temporary folder,
# runs call_bench against it and stops the server. PELLOX_COUNT_LOCKS=1
# preloads the lock counter; PELLOX_BENCH_TOOL runs call_bench under a tool
# (see bench-env.sh and callgrind-calls.sh); PELLOX_BENCH_LOG_LEVEL sets the
# driver's LogLevel, its logs written in the temporary folder.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
. "$here/bench-env.sh"
bench_tree run-calls "${1:-}" call_bench
[ $# -gt 0 ] && shift
bench=$build/bench/call_bench
bench_folder calls

: >"$tmp/bench.script"
bench_start

settings=$env/PelloxODBC-unixodbc.ini
if [ -n "${PELLOX_BENCH_LOG_LEVEL:-}" ]; then
  mkdir -p "$tmp/logs"
  printf 'LogLevel=%s\nLogPath=%s\n' "$PELLOX_BENCH_LOG_LEVEL" "$tmp/logs" >>"$settings"
fi

preload=
if [ "${PELLOX_COUNT_LOCKS:-0}" = 1 ]; then
  preload=$build/bench/liblockcount.so
fi

ODBCSYSINI=$env ODBCINI=$env/odbc.ini KOLVOINI=$settings LD_PRELOAD=$preload \
  $tool "$bench" --connection "DSN=pellox" "$@"

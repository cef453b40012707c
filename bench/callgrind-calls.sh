#!/bin/sh
# Instructions per call of the driver's own functions, under callgrind:
#   bench/callgrind-calls.sh [BUILD_DIR] [CASE...]
# CASE is one of call_bench's cases (set-stmt-attr, get-stmt-attr,
# alloc-stmt, free-stmt, exec-direct, exec-direct-64k (the driver logging
# at TRACE), connect, set-connect-attr, getinfo, getinfo-short, getinfo-cut,
# cancel, describe-col, col-attribute, col-attribute-w) or fetch
# (fetch_bench's one-thread SQLGetData way over 20,000 rows, in its own
# process); all of
# them by default. call_bench's cases count only the measured calls
# (callgrind starts with collection off, the program turns it on around
# each call; getinfo on one thread, since the threads of a process would
# turn it on and off for each other); fetch counts the whole run. Each function is counted within
# the driver's library alone (callgrind-per-call.py), inclusive of what it
# calls, and divided by the calls made to it. CALLS=N sets call_bench's
# --calls; KEEP=DIR keeps the callgrind outputs there.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
[ $# -gt 0 ] && shift
cases=${*:-set-stmt-attr get-stmt-attr alloc-stmt free-stmt exec-direct exec-direct-64k connect set-connect-attr getinfo getinfo-short getinfo-cut cancel describe-col col-attribute col-attribute-w fetch}
out=${KEEP:-$(mktemp -d "${TMPDIR:-/tmp}/pellox-callgrind.XXXXXX")}
mkdir -p "$out"
library=libPelloxODBC64.so

for case in $cases; do
  file=$out/callgrind.$case
  calls=${CALLS:-}
  threads=4
  level=
  case $case in
    set-stmt-attr) functions="SQLSetStmtAttr ~DSIStatement::SetProperty\\(" ;;
    get-stmt-attr) functions="SQLGetStmtAttr" ;;
    alloc-stmt) functions="SQLAllocHandle ~StatementAttributes::StatementAttributes\\( ~StatementAttributes::JoinConnection\\(\\)$" ;;
    free-stmt) functions="SQLFreeHandle" ;;
    exec-direct) functions="SQLExecDirect ~PSLimitChecker::InitializeLimits\\(" calls=${calls:-300} ;;
    exec-direct-64k) functions="SQLExecDirect" calls=${calls:-100} level=TRACE ;;
    connect) functions="SQLDriverConnect SQLDisconnect SQLAllocHandle SQLFreeHandle" calls=${calls:-100} ;;
    set-connect-attr) functions="SQLSetConnectAttr" ;;
    getinfo) functions="SQLGetInfo" threads=1 ;;
    getinfo-short|getinfo-cut) functions="SQLGetInfo" ;;
    cancel) functions="SQLCancel" ;;
    describe-col) functions="SQLDescribeCol" ;;
    col-attribute) functions="SQLColAttribute" ;;
    col-attribute-w) functions="SQLColAttributeW" ;;
    fetch) functions="SQLFetch SQLGetData ~QXResult::MoveToNextRow\\(" ;;
    *) echo "callgrind-calls: unknown case $case" >&2; exit 1 ;;
  esac
  echo "== $case"
  if [ "$case" = fetch ]; then
    PELLOX_BENCH_TOOL="valgrind --tool=callgrind --callgrind-out-file=$file" \
      "$here/run-fetch.sh" "$build" --in-process yes --only getdata --threads 1 --rows 20000 --repeat 1 \
      >"$file.log" 2>&1 || { cat "$file.log" >&2; exit 1; }
  else
    PELLOX_BENCH_TOOL="valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=$file" PELLOX_BENCH_LOG_LEVEL=$level \
      "$here/run-calls.sh" "$build" --case "$case" --calls "${calls:-2000}" --threads "$threads" \
      >"$file.log" 2>&1 || { cat "$file.log" >&2; exit 1; }
  fi
  # shellcheck disable=SC2086 # the functions are words
  python3 "$here/callgrind-per-call.py" "$file" "$library" $functions
done
[ -n "${KEEP:-}" ] || rm -rf "$out"

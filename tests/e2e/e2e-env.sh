#!/bin/sh
# The environment of the end-to-end tests, as a CTest fixture:
#   e2e-env.sh start DIR SERVER SQL DRIVER [SERVER_OPTION...]
#     starts the test server (SERVER) on loopback with the sample database
#     (SQL) and any further options of the server, and writes into DIR: odbcinst.ini naming the built driver
#     (DRIVER), odbc.ini with the data source "pellox" on that server, and
#     one settings file of the driver per driver manager
#     (PelloxODBC-unixodbc.ini, PelloxODBC-iodbc.ini) naming its installer
#     library; the tests point ODBCSYSINI, ODBCINI, ODBCINSTINI and KOLVOINI
#     at them.
#   e2e-env.sh stop DIR
#     stops that server.
set -eu

start() {
  dir=$1 server=$2 sql=$3 driver=$4
  shift 4
  stop_server "$dir"
  rm -rf "$dir"
  mkdir -p "$dir"
  setsid "$server" --sql "$sql" --ports-file "$dir/ports" "$@" >"$dir/server.log" 2>&1 </dev/null &
  echo $! >"$dir/server.pid"
  # The ports file appears whole once the server listens.
  tries=0
  while [ ! -f "$dir/ports" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
      echo "e2e-env: the test server did not start" >&2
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

[PelloxODBC-threading0]
Description=PelloxODBC without the driver manager's thread protection
Driver=$driver
Threading=0

[PelloxODBC-unloaded]
Description=PelloxODBC, which unixODBC unloads when its last connection closes
Driver=$driver
DontDLClose=0
INI
  cat >"$dir/odbc.ini" <<INI
[pellox]
Driver=PelloxODBC
Host=${endpoint%:*}
Port=${endpoint##*:}
Instance=pellox
UID=pellox
PWD=pellox
INI
  printf '[Driver]\nODBCInstLib=libodbcinst.so.2\n' >"$dir/PelloxODBC-unixodbc.ini"
  printf '[Driver]\nODBCInstLib=libiodbcinst.so.2\n' >"$dir/PelloxODBC-iodbc.ini"
  echo "e2e-env: test server at $endpoint"
}

stop_server() {
  dir=$1
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    rm -f "$dir/server.pid"
    if kill "$pid" 2>/dev/null; then
      tries=0
      while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 300 ]; do
        tries=$((tries + 1))
        sleep 0.1
      done
    fi
  fi
}

case "${1:-}" in
  start) shift; start "$@" ;;
  stop) shift; stop_server "$1" ;;
  *) echo "usage: e2e-env.sh start DIR SERVER SQL DRIVER [SERVER_OPTION...] | stop DIR" >&2; exit 2 ;;
esac

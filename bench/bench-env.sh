# Sourced by the run-*.sh scripts once `here` (the bench folder) is set:
# the built tree, a temporary folder with the test server's environment,
# and the server started in it.
#
# PELLOX_BENCH_TOOL: a command the benchmark program runs under, split at
# spaces (for example "valgrind --tool=callgrind"); `tool` holds it.
tool=${PELLOX_BENCH_TOOL:-}

# bench_tree NAME BUILD_DIR PROGRAM...: `build` is the built tree (BUILD_DIR,
# else build/release), `server` and `driver` its test server and driver;
# stops when one of them or a bench/PROGRAM is missing.
bench_tree() {
  name=$1
  build=$(cd "${2:-$here/../build/release}" && pwd)
  shift 2
  server=$build/tests/server/pellox-testserver
  driver=$build/driver/libPelloxODBC64.so
  for f in "$server" "$driver" "$@"; do
    case $f in /*) ;; *) f=$build/bench/$f ;; esac
    if [ ! -f "$f" ]; then
      echo "$name: $f is missing; build the tree first (see bench/README.md)" >&2
      exit 1
    fi
  done
}

# bench_folder NAME: `tmp`, a temporary folder removed at exit with the
# server stopped, and `env`, the environment's folder in it.
bench_folder() {
  tmp=$(mktemp -d "${TMPDIR:-/tmp}/pellox-$1-bench.XXXXXX")
  env=$tmp/environment
  trap bench_cleanup EXIT INT TERM
}

bench_cleanup() {
  "$here/../tests/e2e/e2e-env.sh" stop "$env" || true
  rm -rf "$tmp"
}

# bench_start [e2e-env.sh start options...]: the server with the sample
# database and $tmp/bench.script; `endpoint` is its address.
bench_start() {
  "$here/../tests/e2e/e2e-env.sh" start "$env" "$server" "$here/../tests/server/sample/analytics.sql" "$driver" \
    --script "$tmp/bench.script" "$@" >/dev/null
  endpoint=$(awk '$1 == "host" && $2 == "0" { print $3 }' "$env/ports")
}

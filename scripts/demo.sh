#!/usr/bin/env bash
# The driver at work: installs what is missing, builds the driver (Release,
# build/release), starts the test server with the sample analytics database
# on loopback, registers the driver and a data source in ini files of a
# temporary folder (the machine's own ODBC files stay untouched), runs a few
# analytic queries through isql and through pyodbc, prints their results and
# stops the server, also when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/release}
JOBS=${JOBS:-$(nproc)}
# pyodbc comes from Debian's python3-pyodbc, for the system's interpreter.
PYTHON=${PYTHON:-/usr/bin/python3}

# The test server lives with the tests: the build names it (test.sh builds
# the same folder, the whole tree).
echo "demo: building the driver in $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLVO_SANITIZE=OFF -DKOLVO_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target PelloxODBC64 pellox-testserver
driver=$root/$BUILD_DIR/driver/libPelloxODBC64.so
server=$root/$BUILD_DIR/tests/server/pellox-testserver

work=$(mktemp -d "${TMPDIR:-/tmp}/pellox-demo.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; then
    wait "$server_pid" 2>/dev/null || true
    echo "demo: test server stopped"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server picks a free port and names it in the ports file once it listens.
"$server" --sql tests/server/sample/analytics.sql --ports-file "$work/ports" >"$work/server.log" 2>&1 </dev/null &
server_pid=$!
for _ in $(seq 600); do
  [ -f "$work/ports" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; echo "demo: the test server did not start" >&2; exit 1; }
  sleep 0.1
done
[ -f "$work/ports" ] || { echo "demo: the test server did not start" >&2; exit 1; }
endpoint=$(awk '$1 == "host" && $2 == "0" { print $3 }' "$work/ports")
echo "demo: test server listening on $endpoint"

# Registration as a user does it, into this folder only.
export ODBCSYSINI=$work ODBCINI=$work/odbc.ini KOLVOINI=$work/PelloxODBC.ini
: >"$work/odbcinst.ini"
printf '[PelloxODBC]\nDescription=PelloxODBC\nDriver=%s\n' "$driver" >"$work/driver.ini"
odbcinst -i -d -f "$work/driver.ini" >/dev/null
cat >"$work/odbc.ini" <<INI
[pellox-demo]
Driver=PelloxODBC
Host=${endpoint%:*}
Port=${endpoint##*:}
Instance=pellox
UID=pellox
PWD=pellox
INI
printf '[Driver]\nODBCInstLib=libodbcinst.so.2\n' >"$KOLVOINI"
echo "demo: driver and data source registered:"
odbcinst -q -d
odbcinst -q -s

echo
echo "== isql: revenue by region (joins, GROUP BY) and by month of the first half of 2023 (ODBC escapes)"
isql -b -m32 pellox-demo <<'SQL'
SELECT r.name AS region, COUNT(*) AS orders, ROUND(SUM(o.amount), 2) AS revenue FROM orders o JOIN customers c ON c.customer_id = o.customer_id JOIN regions r ON r.region_id = c.region_id GROUP BY r.name ORDER BY revenue DESC
SELECT {fn MONTH(ordered_at)} AS month_2023, COUNT(*) AS orders, ROUND(SUM(amount), 2) AS revenue FROM orders WHERE ordered_at >= {ts '2023-01-01 00:00:00'} AND ordered_at < {ts '2023-07-01 00:00:00'} GROUP BY {fn MONTH(ordered_at)} ORDER BY 1
SQL

echo
echo "== pyodbc: categories by channel (GROUP BY, HAVING), sales channels, the reporting schema"
"$PYTHON" - <<'PY'
import pyodbc

QUERIES = [
    ("Revenue by category and channel, where above 20,000",
     "SELECT p.category, o.channel, COUNT(*) AS orders, ROUND(SUM(o.amount), 2) AS revenue,"
     " ROUND(AVG(o.quantity), 2) AS avg_quantity"
     " FROM orders o JOIN products p ON p.product_id = o.product_id"
     " GROUP BY p.category, o.channel HAVING SUM(o.amount) > 20000"
     " ORDER BY p.category, revenue DESC"),
    ("Sales channels: orders, share of discounted orders, average amount",
     "SELECT channel, COUNT(*) AS orders,"
     " ROUND(100.0 * SUM(CASE WHEN discount IS NULL THEN 0 ELSE 1 END) / COUNT(*), 1) AS discounted_pct,"
     " ROUND(AVG(amount), 2) AS avg_amount, MIN(ordered_at) AS first_order"
     " FROM orders GROUP BY channel ORDER BY orders DESC"),
    ("Busiest months per region (reporting.monthly_summary)",
     "SELECT m.month, r.name AS region, m.orders, m.revenue, m.last_order_at"
     " FROM reporting.monthly_summary m JOIN regions r ON r.region_id = m.region_id"
     " ORDER BY m.orders DESC, m.month LIMIT 5"),
]


def show(title, cursor):
    names = [d[0] for d in cursor.description]
    rows = [["NULL" if v is None else str(v) for v in row] for row in cursor.fetchall()]
    widths = [max([len(n)] + [len(r[i]) for r in rows]) for i, n in enumerate(names)]
    print(title)
    print("  " + " | ".join(n.ljust(w) for n, w in zip(names, widths)))
    print("  " + "-+-".join("-" * w for w in widths))
    for r in rows:
        print("  " + " | ".join(v.ljust(w) for v, w in zip(r, widths)))
    print("  (%d rows)\n" % len(rows))


connection = pyodbc.connect("DSN=pellox-demo", autocommit=True)
print("Connected to %s %s through %s %s\n" % (
    connection.getinfo(pyodbc.SQL_DBMS_NAME), connection.getinfo(pyodbc.SQL_DBMS_VER),
    connection.getinfo(pyodbc.SQL_DRIVER_NAME), connection.getinfo(pyodbc.SQL_DRIVER_VER)))
cursor = connection.cursor()
for title, sql in QUERIES:
    show(title, cursor.execute(sql))
connection.close()
PY
echo "demo: done"

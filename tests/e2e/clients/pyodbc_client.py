"""The driver through pyodbc and unixODBC: connecting, every server type as
Python values, the catalog calls, errors, re-execution, a cancel from another
thread, signals during a wait, a three-host instance that loses a host and
gets it back, a process that forks, a process started with its standard
descriptors closed, and two copies of the driver in one process.

Run by CTest with the environment of the end-to-end fixture (KOLVO_E2E_DIR,
ODBCSYSINI, ODBCINI, KOLVOINI) plus KOLVO_E2E_SERVER and KOLVO_E2E_SAMPLE for
the tests that start a test server of their own. Arguments select test
classes, as unittest takes them."""
import configparser
import datetime
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import pyodbc

from serverprocess import ServerProcess, closed_endpoint, connection_string, fixture_endpoint

pyodbc.pooling = False

D = datetime.datetime

# Statements over the sample database and the rows they give, as Python
# values; a float marked R is a REAL, compared at single precision.


class R(float):
    pass


TYPE_CASES = [
    ("SELECT region_id, name, country, population, opened_at FROM regions ORDER BY region_id",
     [(int, str, str, int, D)],
     [(1, "Zürich", "CH", 1553423, D(2015, 3, 1, 9, 0, 0)),
      (2, "São Paulo", "BR", 22430000, D(2016, 7, 15, 12, 30, 0)),
      (3, "Kraków", "PL", 780981, D(2017, 1, 10, 8, 15, 0)),
      (4, "東京", "JP", 37400068, D(2018, 11, 20, 0, 0, 0)),
      (5, "Москва", "RU", 12506468, None),
      (6, "Reykjavík", "IS", 131136, D(2019, 5, 5, 10, 10, 10, 250000)),
      (7, "Île-de-France", "FR", 12271794, D(2020, 2, 29, 23, 59, 59, 999999)),
      (8, "Cape Town", None, 4618000, D(2021, 9, 1, 6, 45, 0))]),
    ("SELECT customer_id, name, region_id, signed_up_at, lifetime_value, score, referrer_id, notes"
     " FROM customers WHERE customer_id IN (3, 7, 25, 30, 40, 50) ORDER BY customer_id",
     [(int, str, int, D, float, float, int, str)],
     [(3, "Łukasz Silva", 4, D(2019, 1, 4, 15, 16, 27), 3393.86, R(11.1), 40, "prefers e-mail"),
      (7, "Mia García", 8, D(2019, 1, 9, 11, 38, 23), 7919.0, R(25.9), None, "VIP – priority support"),
      (25, "José Jónsdóttir", 2, D(2019, 1, 31, 7, 17, 5), 13996.43, None, None, None),
      (30, "Björn Müller", 7, D(2019, 2, 6, 8, 44, 30), None, R(11.0), 391, None),
      (40, "Søren Müller", 1, None, 2394.29, R(48.0), None, None),
      (50, "Zoë Müller", None, D(2019, 3, 2, 14, 34, 10), 13707.14, None, None, None)]),
    ("SELECT order_id, quantity, ordered_at, shipped_at, amount, discount, channel, external_ref"
     " FROM orders WHERE order_id IN (9000000001, 9000000006, 9000000011, 9000000013) ORDER BY order_id",
     [(int, int, D, D, float, float, str, int)],
     [(9000000001, 2, D(2023, 1, 1, 2, 55, 14), D(2023, 1, 3, 2, 55, 13), 344.7, None, "app", 2654435761),
      (9000000006, 2, D(2023, 1, 1, 17, 31, 24), D(2023, 1, 4, 17, 31, 18), 74.88, R(0.1), "web", 15926614566),
      (9000000011, 2, D(2023, 1, 2, 8, 7, 34), None, 49.3, None, "partner", 29198793371),
      (9000000013, 4, D(2023, 1, 2, 13, 58, 2), D(2023, 1, 4, 13, 57, 49), 105.33, R(0.25), "app", 34507664893)]),
    ("SELECT product_id, sku, name, weight_kg FROM products WHERE product_id IN (9, 17) ORDER BY 1",
     [(int, str, str, float)],
     [(9, "SKU-00066141", "Kaffeemühle #9", None), (17, None, "Umbrella #17", R(1.037))]),
    # An attached schema, a view, aggregates and the largest BIGINT.
    ("SELECT month, region_id, orders, revenue, avg_discount, first_order_at"
     " FROM reporting.monthly_summary WHERE month = '2023-01' AND (region_id IS NULL OR region_id <= 2)"
     " ORDER BY region_id",
     [(str, int, int, float, float, D)],
     [("2023-01", None, 5, 1828.35, None, D(2023, 1, 1, 20, 26, 38)),
      ("2023-01", 1, 30, 7668.13, R(0.25), D(2023, 1, 1, 2, 55, 14)),
      ("2023-01", 2, 31, 5912.21, R(0.11363636363636366), D(2023, 1, 1, 11, 40, 56))]),
    ("SELECT COUNT(*), MIN(external_ref), MAX(external_ref) FROM orders", None,
     [(3000, 2654435761, 7960652847239)]),
]


def check_rows(test, expected, actual):
    test.assertEqual(len(expected), len(actual))
    for want_row, got_row in zip(expected, actual):
        test.assertEqual(len(want_row), len(got_row))
        for want, got in zip(want_row, got_row):
            if isinstance(want, R):
                test.assertIsInstance(got, float)
                test.assertTrue(math.isclose(want, got, rel_tol=1e-6), "%r != %r" % (want, got))
            else:
                test.assertEqual(want, got)
                test.assertIs(type(want), type(got))


def sqlstate(error):
    return error.args[0] if error.args else ""


class Connect(unittest.TestCase):
    """By data source name and by a connection string that names the
    driver; what the connection reports about itself."""

    def test_dsn_and_connection_string(self):
        cases = [
            "DSN=pellox",
            connection_string(fixture_endpoint()),
            # Host, Port and Instance are the other names of the keys.
            "DRIVER={PelloxODBC};Host=%s;Port=%s;Instance=pellox;UID=pellox;PWD=pellox"
            % tuple(fixture_endpoint().rsplit(":", 1)),
            # White space of any kind between the pairs and around a key.
            connection_string(fixture_endpoint()).replace(";PWD=", ";\u3000;\u3000PWD\u2003="),
        ]
        for text in cases:
            with self.subTest(text):
                connection = pyodbc.connect(text, autocommit=True)
                self.assertIn("PelloxODBC", connection.getinfo(pyodbc.SQL_DRIVER_NAME))
                self.assertEqual("Pellox", connection.getinfo(pyodbc.SQL_DBMS_NAME))
                self.assertEqual("3.4.0 - rev 1", connection.getinfo(pyodbc.SQL_DBMS_VER))
                self.assertEqual(8, connection.execute("SELECT COUNT(*) FROM regions").fetchval())
                connection.close()

    def test_refused_log_in(self):
        # The server's reason for a refusal, never the password; no host to
        # reach at all (a port where nothing listens) is another state.
        closed, endpoint = closed_endpoint()
        self.addCleanup(closed.close)
        cases = [
            (dict(PWD="Wr0ngSecret"), "28000", "Login failed for user 'pellox'"),
            (dict(PWD=""), "28000", "Login ID name or Password are missing"),
            (dict(DATABASE="pelox", PWD="Wr0ngSecret"), "28000", "Unknown instance 'pelox'"),
            (dict(SERVER=endpoint), "08001", "No server host accepted the request."),
        ]
        for keys, state, reason in cases:
            with self.subTest(keys):
                with self.assertRaises(pyodbc.Error) as caught:
                    pyodbc.connect(connection_string(fixture_endpoint(), **keys), autocommit=True)
                message = str(caught.exception)
                self.assertEqual(state, sqlstate(caught.exception))
                self.assertIn("[Pellox]", message)
                self.assertIn(reason, message)
                self.assertNotIn("Wr0ngSecret", message)


class Unload(unittest.TestCase):
    """A driver definition that has unixODBC unload the driver whenever its
    last connection closes: each connection of the process loads it again,
    connects and queries. Its own test class, so that no connection of
    another test keeps the driver loaded."""

    def test_each_connection_loads_the_driver_again(self):
        for round in range(3):
            with self.subTest(round):
                connection = pyodbc.connect(
                    connection_string(fixture_endpoint(), DRIVER="{PelloxODBC-unloaded}"), autocommit=True)
                self.assertEqual(8, connection.execute("SELECT COUNT(*) FROM regions").fetchval())
                connection.close()


class InstallerLibrary(unittest.TestCase):
    """unixODBC frees the driver's environment whenever its last connection
    closes; the installer library that the driver read the data source
    through stays loaded, and with it what it has read of the ini files. Its
    own test class, so that no connection of another test keeps the
    environment."""

    def test_stays_loaded_after_the_last_connection(self):
        for round in range(2):
            with self.subTest(round):
                connection = pyodbc.connect("DSN=pellox", autocommit=True)
                self.assertEqual(1, connection.execute("SELECT 1").fetchval())
                connection.close()
                with open("/proc/self/maps") as maps:
                    mapped = any("/libodbcinst.so" in line for line in maps)
                self.assertTrue(mapped, "libodbcinst.so is no longer mapped")


class TwoCopies(unittest.TestCase):
    """Two copies of the driver, each in a folder of its own with its
    message files, as two installed versions are: the process connects to
    each by the library's path and queries through both, the first
    connection's cursor read on and the first connection used again after
    the second is made. Its own test class, so that no other copy is
    loaded."""

    def test_each_copy_answers_beside_the_other(self):
        drivers = configparser.ConfigParser(interpolation=None)
        drivers.read(os.path.join(os.environ["ODBCSYSINI"], "odbcinst.ini"))
        built = drivers["PelloxODBC"]["Driver"]
        with tempfile.TemporaryDirectory(prefix="pellox-copies-") as folder:
            copies = []
            for name in ("first", "second"):
                os.mkdir(os.path.join(folder, name))
                copy = os.path.join(folder, name, os.path.basename(built))
                shutil.copyfile(built, copy)
                shutil.copytree(os.path.join(os.path.dirname(built), "en-US"), os.path.join(folder, name, "en-US"))
                copies.append(copy)
            query = "SELECT COUNT(*) FROM regions"
            one = pyodbc.connect(connection_string(fixture_endpoint(), DRIVER=copies[0]), autocommit=True)
            self.assertEqual(8, one.execute(query).fetchval())
            cursor = one.cursor()
            cursor.execute("SELECT region_id FROM regions ORDER BY region_id")
            self.assertEqual(1, cursor.fetchone()[0])
            two = pyodbc.connect(connection_string(fixture_endpoint(), DRIVER=copies[1]), autocommit=True)
            self.assertEqual(8, two.execute(query).fetchval())
            self.assertEqual(2, cursor.fetchone()[0])
            self.assertEqual(8, one.execute(query).fetchval())
            self.assertEqual(8, two.execute(query).fetchval())
            with open("/proc/self/maps") as maps:
                mapped = maps.read()
            for copy in copies:
                self.assertIn(copy, mapped)
            cursor.close()
            one.close()
            two.close()


class Fixture(unittest.TestCase):
    def setUp(self):
        self.connection = pyodbc.connect("DSN=pellox", autocommit=True)
        self.cursor = self.connection.cursor()

    def tearDown(self):
        self.connection.close()


class Types(Fixture):
    """Every server type as its Python value, NULLs as None, through the
    wide functions (pyodbc reads text as SQL_C_WCHAR)."""

    def test_values(self):
        for sql, types, rows in TYPE_CASES:
            with self.subTest(sql):
                self.cursor.execute(sql)
                if types is not None:
                    self.assertEqual(list(types[0]), [d[1] for d in self.cursor.description])
                check_rows(self, rows, [tuple(r) for r in self.cursor.fetchall()])

    def test_text_outside_the_basic_plane(self):
        # pyodbc reads a long text in pieces as SQL_C_WCHAR: characters
        # outside the basic plane (two UTF-16 units each) stand at every
        # offset near the ends of its pieces.
        for kind in (pyodbc.SQL_CHAR, pyodbc.SQL_WCHAR):
            self.connection.setdecoding(kind, encoding="utf-16le", ctype=pyodbc.SQL_WCHAR)
        smile = "\U0001F600"
        texts = ["a" * prefix + smile * 3000 for prefix in range(4)]
        texts.append("aa" + smile)
        texts.append(("aa" + smile) * 2500)
        texts += ["x" * k + smile + "yz" for k in list(range(2040, 2052)) + list(range(4090, 4102))]
        for text in texts:
            with self.subTest(length=len(text), start=text[:6]):
                got = self.cursor.execute("SELECT '%s'" % text).fetchval()
                self.assertEqual(len(text), len(got))
                self.assertEqual(text, got)

    def test_escapes(self):
        cases = [
            ("SELECT {fn UCASE(category)}, {fn LENGTH(name)}, {fn CONCAT(sku, '!')}, {fn SUBSTRING(name, 1, 4)}"
             " FROM products WHERE product_id = 9", [("OFFICE", 14, "SKU-00066141!", "Kaff")]),
            ("SELECT {fn YEAR(opened_at)}, {fn MONTH(opened_at)}, {fn DAYOFMONTH(opened_at)}, {fn HOUR(opened_at)}"
             " FROM regions WHERE region_id = 7", [(2020, 2, 29, 23)]),
            ("SELECT COUNT(*) FROM orders WHERE ordered_at >= {ts '2023-06-01 00:00:00'}"
             " AND ordered_at < {d '2023-06-02'}", [(9,)]),
            ("SELECT r.region_id, COUNT(c.customer_id) FROM {oj regions r LEFT OUTER JOIN customers c"
             " ON c.region_id = r.region_id AND c.customer_id < 20} GROUP BY r.region_id ORDER BY r.region_id",
             [(1, 2), (2, 3), (3, 3), (4, 3), (5, 2), (6, 2), (7, 2), (8, 2)]),
        ]
        for sql, rows in cases:
            with self.subTest(sql):
                check_rows(self, rows, [tuple(r) for r in self.cursor.execute(sql).fetchall()])

    def test_same_text_executed_twice(self):
        sql = "SELECT order_id, amount FROM orders WHERE customer_id = 408 ORDER BY order_id"
        first = [tuple(r) for r in self.cursor.execute(sql).fetchall()]
        second = [tuple(r) for r in self.cursor.execute(sql).fetchall()]
        self.assertGreater(len(first), 0)
        self.assertEqual(first, second)
        # A cursor left open with rows still to come is closed by the next
        # execution.
        self.cursor.execute("SELECT order_id FROM orders ORDER BY order_id")
        self.assertEqual(9000000001, self.cursor.fetchone()[0])
        self.assertEqual(first, [tuple(r) for r in self.cursor.execute(sql).fetchall()])

    def test_failing_statements(self):
        cases = [
            # Refused by the server: what it said travels in the text.
            ("SELECT no_such_column FROM regions", "no such column: no_such_column"),
            ("SELECT * FROM no_such_table", "no such table: no_such_table"),
        ]
        for sql, text in cases:
            with self.subTest(sql):
                with self.assertRaises(pyodbc.Error) as caught:
                    self.cursor.execute(sql).fetchall()
                message = str(caught.exception)
                # A refusal, not a lost link: pools keep the connection.
                self.assertEqual("HY000", sqlstate(caught.exception))
                self.assertNotIsInstance(caught.exception, pyodbc.OperationalError)
                self.assertIn("[Pellox][Quillmarsh]", message)
                self.assertIn(text, message)
                self.assertNotIn("Connection failed", message)
                # The statement and the connection stay usable.
                self.assertEqual(8, self.cursor.execute("SELECT COUNT(*) FROM regions").fetchval())


class QueryForms(Fixture):
    """SQL-92 forms the driver writes that the server's SQLite needs
    translated: each gives the rows of a statement of the same meaning in
    words SQLite takes; aggregates keep their column's type; a parameter
    marker goes to the server as written."""

    CASES = [
        # Set operations with parenthesised operands (the driver writes every
        # operand so), nested, inside IN, with ORDER BY of the whole; their
        # meanings in words without set operations.
        ("(SELECT region_id FROM regions WHERE region_id < 3) UNION (SELECT region_id FROM customers"
         " WHERE customer_id IN (3, 7)) ORDER BY 1",
         "SELECT region_id FROM regions WHERE region_id < 3 OR region_id IN (SELECT region_id FROM customers"
         " WHERE customer_id IN (3, 7)) ORDER BY 1"),
        ("(SELECT channel FROM orders WHERE order_id < 9000000010) EXCEPT (SELECT channel FROM orders"
         " WHERE channel = 'web') ORDER BY 1",
         "SELECT DISTINCT channel FROM orders WHERE order_id < 9000000010 AND channel <> 'web' ORDER BY 1"),
        ("SELECT name FROM regions WHERE region_id IN (((SELECT region_id FROM customers WHERE customer_id < 4)"
         " UNION ALL (SELECT 8 FROM regions)) EXCEPT (SELECT 3 FROM regions)) ORDER BY name",
         "SELECT name FROM regions WHERE (region_id IN (SELECT region_id FROM customers WHERE customer_id < 4)"
         " OR region_id = 8) AND region_id <> 3 ORDER BY name"),
        # Derived column lists.
        ("SELECT t.r, t.n FROM (SELECT region_id, name FROM regions) AS t(r, n) WHERE t.r <= 3 ORDER BY t.r",
         "SELECT region_id AS r, name AS n FROM regions WHERE region_id <= 3 ORDER BY region_id"),
        ("SELECT m.c, COUNT(*) FROM orders AS m(o, c, p, q, oa, sa, a, d, ch, er) WHERE m.ch = 'app'"
         " GROUP BY m.c ORDER BY 2 DESC, 1 LIMIT 3",
         "SELECT customer_id, COUNT(*) FROM orders WHERE channel = 'app' GROUP BY customer_id"
         " ORDER BY 2 DESC, 1 LIMIT 3"),
        # Quantified comparisons: correlated, with an empty subquery, with
        # NULLs, with an aggregate on the left.
        ("SELECT order_id FROM orders o WHERE customer_id < 20 AND amount > ALL (SELECT amount FROM orders o2"
         " WHERE o2.customer_id = o.customer_id AND o2.order_id <> o.order_id) ORDER BY 1",
         "SELECT order_id FROM orders o WHERE customer_id < 20 AND amount > COALESCE((SELECT MAX(amount)"
         " FROM orders o2 WHERE o2.customer_id = o.customer_id AND o2.order_id <> o.order_id), -1) ORDER BY 1"),
        ("SELECT region_id FROM regions WHERE population < ANY (SELECT population FROM regions r2"
         " WHERE r2.country = 'JP') ORDER BY 1",
         "SELECT region_id FROM regions WHERE population < 37400068 ORDER BY 1"),
        ("SELECT region_id FROM regions WHERE region_id = ANY (SELECT region_id FROM customers"
         " WHERE customer_id IN (3, 7, 50)) ORDER BY 1",
         "SELECT region_id FROM regions WHERE region_id IN (4, 8) ORDER BY 1"),
        ("SELECT customer_id FROM customers WHERE customer_id <= 45 AND customer_id <> ALL (SELECT referrer_id"
         " FROM customers WHERE customer_id = 3) ORDER BY 1",
         "SELECT customer_id FROM customers WHERE customer_id <= 45 AND customer_id <> 40 ORDER BY 1"),
        # Over a NULL, > ALL is unknown where no value decides it, and so is
        # its negation.
        ("SELECT region_id FROM regions WHERE NOT (region_id > ALL (SELECT region_id FROM customers"
         " WHERE region_id IS NULL OR customer_id < 3)) ORDER BY 1",
         "SELECT region_id FROM regions WHERE region_id <= 3 ORDER BY 1"),
        ("SELECT region_id FROM regions WHERE opened_at >= ALL (SELECT opened_at FROM regions"
         " WHERE opened_at IS NOT NULL) OR region_id > ALL (SELECT region_id FROM regions WHERE 1 = 0)"
         " ORDER BY 1",
         "SELECT region_id FROM regions ORDER BY 1"),
        ("SELECT channel, COUNT(*) FROM orders WHERE order_id < 9000000011 GROUP BY channel"
         " HAVING COUNT(*) >= ALL (SELECT COUNT(*) FROM orders WHERE order_id < 9000000011 GROUP BY channel)",
         "SELECT channel, COUNT(*) FROM orders WHERE order_id < 9000000011 GROUP BY channel"
         " ORDER BY 2 DESC LIMIT 1"),
    ]

    def test_same_rows_as_the_meaning(self):
        for form, meaning in self.CASES:
            with self.subTest(form):
                expected = [tuple(r) for r in self.cursor.execute(meaning).fetchall()]
                self.assertGreater(len(expected), 0)
                self.assertEqual(expected, [tuple(r) for r in self.cursor.execute(form).fetchall()])

    def test_empty_results(self):
        # A NULL in the subquery leaves > ALL unknown, and an empty subquery
        # makes ANY false.
        for form in [
                "SELECT region_id FROM regions WHERE population > ALL (SELECT referrer_id FROM customers"
                " WHERE customer_id IN (3, 7))",
                "SELECT region_id FROM regions WHERE population > ANY (SELECT population FROM regions"
                " WHERE region_id > 8)"]:
            with self.subTest(form):
                self.assertEqual([], self.cursor.execute(form).fetchall())

    def test_aggregates_keep_the_column_type(self):
        self.cursor.execute("SELECT MIN(ordered_at), MAX(ordered_at) AS last_at, COUNT(*), MIN(quantity),"
                            " MAX(channel) FROM orders")
        self.assertEqual([D, D, int, int, str], [d[1] for d in self.cursor.description])
        row = tuple(self.cursor.fetchone())
        first = self.cursor.execute("SELECT ordered_at FROM orders ORDER BY ordered_at LIMIT 1").fetchval()
        last = self.cursor.execute("SELECT ordered_at FROM orders ORDER BY ordered_at DESC LIMIT 1").fetchval()
        self.assertEqual((first, last, 3000, 1, "web"), row)

    def test_parameter_marker_goes_to_the_server_as_written(self):
        # Bound or not, the driver sends the text with its marker and no
        # value: the refusal is the test server's.
        for parameters in [(), ("web",)]:
            with self.subTest(parameters):
                with self.assertRaises(pyodbc.Error) as caught:
                    self.cursor.execute("SELECT COUNT(*) FROM orders WHERE channel = ?", *parameters).fetchall()
                self.assertIn("parameter markers are not supported", str(caught.exception))
        self.assertEqual(1000, self.cursor.execute("SELECT COUNT(*) FROM orders WHERE channel = 'web'").fetchval())

    def test_unicode_case_mapping(self):
        self.cursor.execute("SELECT {fn UCASE(name)}, {fn LCASE(name)} FROM regions WHERE region_id IN (3, 5, 7)"
                            " ORDER BY region_id")
        self.assertEqual([("KRAKÓW", "kraków"), ("МОСКВА", "москва"), ("ÎLE-DE-FRANCE", "île-de-france")],
                         [tuple(r) for r in self.cursor.fetchall()])


class Catalog(Fixture):
    """The catalog calls pyodbc offers, against the sample database."""

    def test_tables(self):
        rows = self.cursor.tables().fetchall()
        self.assertEqual(["table_cat", "table_schem", "table_name", "table_type", "remarks"],
                         [d[0].lower() for d in self.cursor.description])
        found = {(r[1], r[2]): r[3] for r in rows}
        self.assertEqual({"pellox"}, {r[0] for r in rows})
        for schema, table, kind in [("main", "regions", "TABLE"), ("main", "customers", "TABLE"),
                                    ("main", "products", "TABLE"), ("main", "orders", "TABLE"),
                                    ("main", "daily_revenue", "VIEW"), ("reporting", "monthly_summary", "TABLE")]:
            self.assertEqual(kind, found.get((schema, table)), (schema, table))
        cases = [
            (dict(table="ord%"), [("main", "orders")]),
            (dict(tableType="VIEW"), [("main", "daily_revenue")]),
            (dict(schema="reporting"), [("reporting", "monthly_summary")]),
            (dict(table="no_such_table"), []),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments):
                self.assertEqual(expected, [(r[1], r[2]) for r in self.cursor.tables(**arguments).fetchall()])

    def test_columns(self):
        rows = self.cursor.columns(table="regions").fetchall()
        self.assertEqual(
            # The server describes CHAR columns as SQL_CHAR here, though
            # their values arrive as VARCHAR.
            [("region_id", 5), ("name", 12), ("country", 1), ("population", -5), ("opened_at", 93)],
            [(r.column_name, r.data_type) for r in rows])
        self.assertEqual([1, 2, 3, 4, 5], [r.ordinal_position for r in rows])
        self.assertEqual({"pellox"}, {r.table_cat for r in rows})
        self.assertEqual({"main"}, {r.table_schem for r in rows})
        rows = self.cursor.columns(table="monthly_summary", column="%order%").fetchall()
        self.assertEqual(["orders", "first_order_at", "last_order_at"], [r.column_name for r in rows])

    def test_type_info(self):
        # A fixed table of six types.
        rows = self.cursor.getTypeInfo().fetchall()
        self.assertEqual([("INTEGER", 4), ("BIGINT", -5), ("FLOAT", 6), ("DOUBLE", 8), ("VARCHAR", 12),
                          ("TYPE_TIMESTAMP", 93)], sorted([(r.type_name, r.data_type) for r in rows],
                                                          key=lambda t: [4, -5, 6, 8, 12, 93].index(t[1])))
        one = self.cursor.getTypeInfo(pyodbc.SQL_BIGINT).fetchall()
        self.assertEqual([pyodbc.SQL_BIGINT], [r.data_type for r in one])

    def test_other_catalog_calls(self):
        # The server has no keys, indexes or procedures to tell: every call
        # answers, with the columns ODBC gives it, and no rows.
        cases = [
            (lambda c: c.primaryKeys("regions"), "key_seq"),
            (lambda c: c.foreignKeys(table="orders"), "fkcolumn_name"),
            (lambda c: c.foreignKeys(foreignTable="orders"), "fkcolumn_name"),
            (lambda c: c.statistics("regions"), "index_name"),
            (lambda c: c.procedures(), "procedure_name"),
            (lambda c: c.procedureColumns(), "column_name"),
            (lambda c: c.rowIdColumns("regions"), "column_name"),
            (lambda c: c.rowVerColumns("regions"), "column_name"),
        ]
        for call, column in cases:
            with self.subTest(column):
                cursor = call(self.cursor)
                self.assertIn(column, [d[0].lower() for d in cursor.description])
                self.assertEqual([], cursor.fetchall())


class ConnectionLog(unittest.TestCase):
    """At log level INFO the connection log shows the settings of a
    connection string but never the password, however its key is written:
    the string is read as meant (the server then refuses the password) or
    refused. Run in a process of its own: the driver reads its settings
    file once."""

    SECRET = "s3cr3t-Zq"

    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.mkdtemp(prefix="pellox-log-")
        settings = os.path.join(cls.directory, "PelloxODBC.ini")
        with open(os.environ["KOLVOINI"]) as f:
            base = f.read()
        with open(settings, "w") as f:
            f.write(base + "LogLevel=INFO\nLogPath=%s\n" % cls.directory)
        os.environ["KOLVOINI"] = settings

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.directory)

    def logs(self):
        text = ""
        for name in os.listdir(self.directory):
            if name.endswith(".log"):
                with open(os.path.join(self.directory, name), encoding="utf-8", errors="replace") as f:
                    text += f.read()
        return text

    def test_password_never_logged(self):
        base = connection_string(fixture_endpoint()).replace(";PWD=pellox", "")
        cases = [
            base + ";\u3000;PWD=" + self.SECRET,
            base + ";\u3000PwD\u3000=" + self.SECRET,
            base + ";\u00a0pwd\u0085=" + self.SECRET,
            base + "; \u2003 ;\tPWD =" + self.SECRET,
            base + ";x ;PWD=" + self.SECRET,
            base + ";{PWD}=" + self.SECRET,
        ]
        for text in cases:
            with self.subTest(text):
                with self.assertRaises(pyodbc.Error):
                    pyodbc.connect(text, autocommit=True)
        logs = self.logs()
        self.assertIn("ConnString setting", logs)
        self.assertNotIn(self.SECRET, logs)


class Locale(unittest.TestCase):
    """A Python whose environment names a locale whose case rules for i and
    I are not English ones (Turkish, Azerbaijani): the interpreter takes it
    for LC_CTYPE itself, and ICU's default locale follows it. Keys in lower
    case connect and the settings file as users write it is read, as under
    C.UTF-8. Each locale runs in an interpreter of its own: ICU fixes its
    default locale once per process."""

    PROGRAM = r"""
import locale, sys
import pyodbc
try:
    answer = pyodbc.connect(sys.argv[1], autocommit=True).execute("SELECT COUNT(*) FROM regions").fetchval()
except pyodbc.Error as error:
    answer = error
print(locale.setlocale(locale.LC_CTYPE), answer)
"""

    def test_lower_case_keys_and_the_settings_file(self):
        # The manager finds the driver by its own key, in capitals.
        text = "DRIVER={PelloxODBC};server=%s;database=pellox;uid=pellox;pwd=pellox" % fixture_endpoint()
        for name in ("C.UTF-8", "tr_TR.UTF-8", "az_AZ.UTF-8"):
            with self.subTest(name), tempfile.TemporaryDirectory(prefix="pellox-locale-") as folder:
                settings = os.path.join(folder, "PelloxODBC.ini")
                with open(settings, "w") as f:
                    f.write("[Driver]\nLogLevel=info\nLogPath=%s\n" % folder)
                environment = {key: value for key, value in os.environ.items()
                               if key not in ("LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE")}
                environment.update(LANG=name, KOLVOINI=settings)
                run = subprocess.run([sys.executable, "-c", self.PROGRAM, text], capture_output=True, text=True,
                                     timeout=300, env=environment)
                logs = sorted(f for f in os.listdir(folder) if f.endswith(".log"))
                self.assertEqual((name + " 8", ["PelloxODBC_connection_0.log", "PelloxODBC_driver.log"]),
                                 (run.stdout.strip(), logs), run.stderr)


class LongStatements(unittest.TestCase):
    """A statement of 32,766 operands of one operator (65 KB) prepares and
    runs: the server answers the flat text the driver makes of it."""

    TERMS = 32766

    def setUp(self):
        self.script = os.path.join(os.environ["KOLVO_E2E_WORK"], "long-statements.script")
        with open(self.script, "w") as f:
            f.write("match: SELECT (%s)\ncolumns: total INTEGER\nrow: %d\n" % (" + ".join(["1"] * self.TERMS), self.TERMS))
        self.server = ServerProcess("--script", self.script)
        self.connection = pyodbc.connect(connection_string(self.server.hosts[0]), autocommit=True)

    def tearDown(self):
        self.connection.close()
        self.server.stop()
        os.unlink(self.script)

    def test_long_chain_of_one_operator(self):
        cursor = self.connection.cursor()
        self.assertEqual(self.TERMS, cursor.execute("SELECT " + "+".join(["1"] * self.TERMS)).fetchval())


class Cancel(unittest.TestCase):
    """cursor.cancel() from another thread while the main thread fetches a
    long result that the server sends slowly. unixODBC itself takes a cancel
    on a statement that it does not see executing as the end of the cursor:
    the fetching thread then stops with a function sequence error, or with
    the driver's HY008 when the cancel reaches a fetch that waits; either way
    early, and the statement runs the next query."""

    def setUp(self):
        self.script = os.path.join(os.environ["KOLVO_E2E_WORK"], "slow-rows.script")
        with open(self.script, "w") as f:
            f.write("regex: .*slow_rows.*\nsynthetic: 100000 INTEGER\nfault: silence=20\n")
        self.server = ServerProcess("--script", self.script, "--batch-size", "100")
        self.connection = pyodbc.connect(connection_string(self.server.hosts[0]), autocommit=True)

    def tearDown(self):
        self.connection.close()
        self.server.stop()
        os.unlink(self.script)

    def test_cancel_during_fetch(self):
        cursor = self.connection.cursor()
        cursor.execute("SELECT n FROM slow_rows")
        fetching = threading.Event()
        done = threading.Event()

        def canceller():
            fetching.wait()
            # A cancel that lands between two fetches does nothing (ODBC 3):
            # repeat until the fetching thread has stopped.
            while not done.is_set():
                cursor.cancel()
                done.wait(0.05)

        thread = threading.Thread(target=canceller)
        thread.start()
        fetched = 0
        error = None
        try:
            while True:
                rows = cursor.fetchmany(100)
                if not rows:
                    break
                fetched += len(rows)
                fetching.set()
        except pyodbc.Error as e:
            error = e
        finally:
            fetching.set()
            done.set()
            thread.join()
        self.assertLess(fetched, 100000)
        if error is not None:
            self.assertIn(sqlstate(error), ("HY008", "HY010"), str(error))
        # The statement runs the next query.
        self.assertEqual(8, cursor.execute("SELECT COUNT(*) FROM regions").fetchval())


class Signals(Fixture):
    """Python installs its signal handlers without SA_RESTART, so a signal
    interrupts whatever the driver waits in. A timer's SIGALRM comes every
    10 ms while cursor.execute() waits a second for the first answer: the
    execution waits on and returns the rows."""

    def test_execute_waits_through_signals(self):
        handled = []
        previous = signal.signal(signal.SIGALRM, lambda *_: handled.append(1))
        signal.setitimer(signal.ITIMER_REAL, 0.01, 0.01)
        try:
            rows = self.cursor.execute("SELECT n FROM late_probe").fetchall()
        finally:
            signal.setitimer(signal.ITIMER_REAL, 0)
            signal.signal(signal.SIGALRM, previous)
        self.assertEqual(list(range(10)), [row[0] for row in rows])
        self.assertTrue(handled)


class Fork(unittest.TestCase):
    """A Python process forks, as pre-forking servers and workers do, with its
    connection open (the default, not autocommitting), open with a cursor
    whose first row is fetched, or closed before the fork. The child either
    ends at once with sys.exit(0), its interpreter finalising the connection
    and the cursor it inherited, or first queries on a connection of its own
    (which the driver manager makes on the driver's environment that the
    child inherited); the parent's connection and its open cursor go on
    answering. So too with unixODBC's connection pool on, where a connection
    the parent closed waits in the pool at the fork and the child's connect
    must not be given it. The process under test is a Python of its own,
    whose child leaves through the interpreter's ordinary exit. The cursor's
    result is one batch, which its reader has read whole before the fork:
    the sanitizers' allocator, preloaded in the sanitizer build, is not safe
    in a child forked while another thread allocates (the system's is)."""

    PROGRAM = r"""
import os, sys, time
import pyodbc
state, action, pooling = sys.argv[1], sys.argv[2], sys.argv[3]
pyodbc.pooling = pooling == "pooled"
query = "SELECT COUNT(*) FROM regions"
connection = pyodbc.connect("DSN=pellox")
answers = [connection.execute(query).fetchval()]
cursor = None
if state == "cursor":
    cursor = connection.cursor()
    cursor.execute("SELECT region_id FROM regions ORDER BY region_id")
    cursor.fetchone()
if state == "closed":
    connection.close()
child = os.fork()
if child == 0:
    if action == "queries":
        own = pyodbc.connect("DSN=pellox")
        sys.exit(0 if own.execute(query).fetchval() == 8 else 1)
    sys.exit(0)
# A hang detector, not a bound on how long the child takes to end.
deadline = time.monotonic() + 60
ended, status = os.waitpid(child, os.WNOHANG)
while ended == 0:
    if time.monotonic() > deadline:
        os.kill(child, 9)
        sys.exit("the child was still running after 60 s")
    time.sleep(0.05)
    ended, status = os.waitpid(child, os.WNOHANG)
if cursor is not None:
    cursor.fetchone()
    cursor.close()
if state == "closed":
    connection = pyodbc.connect("DSN=pellox")
answers.append(connection.execute(query).fetchval())
print(os.waitstatus_to_exitcode(status), *answers)
"""

    @classmethod
    def setUpClass(cls):
        # The test environment's drivers with unixODBC's pool on; a pooled
        # connection stays in the pool however long the test takes.
        cls.pooled = tempfile.mkdtemp(prefix="pellox-pooled-")
        with open(os.path.join(os.environ["ODBCSYSINI"], "odbcinst.ini")) as f:
            drivers = f.read()
        with open(os.path.join(cls.pooled, "odbcinst.ini"), "w") as f:
            f.write("[ODBC]\nPooling=Yes\n\n" + drivers.replace("[PelloxODBC]\n", "[PelloxODBC]\nCPTimeout=600\n", 1))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.pooled)

    def test_child_ends_at_once(self):
        cases = [(state, action, "unpooled") for state in ("open", "cursor", "closed") for action in ("exits", "queries")]
        cases += [(state, "queries", "pooled") for state in ("open", "closed")]
        for state, action, pooling in cases:
            with self.subTest(state=state, child=action, pooling=pooling):
                environment = dict(os.environ)
                if pooling == "pooled":
                    environment["ODBCSYSINI"] = self.pooled
                run = subprocess.run([sys.executable, "-c", self.PROGRAM, state, action, pooling],
                                     capture_output=True, text=True, timeout=300, env=environment)
                self.assertEqual(0, run.returncode, run.stderr)
                self.assertEqual("0 8 8", run.stdout.strip(), run.stderr)


class StandardDescriptors(unittest.TestCase):
    """A Python started with its standard output and error closed (`python
    1>&- 2>&-`), and its input too, the driver logging everything to standard
    error (its log folder does not exist, TRACETOSTDERR=1, the TRACE variable
    on): none of descriptors 0, 1 and 2 is a socket or a file of the
    driver's while a cursor is open, every statement answers right, and a
    statement of 15,000,000 bytes sent while another thread logs is taken
    whole: the server refuses nothing. The Python under test writes what it
    found to a file the test names."""

    LONG_BYTES = 15000000

    PROGRAM = r"""
import json, os, sys, threading, traceback
import pyodbc
pyodbc.pooling = False
result, connection_text, library, folder, long_bytes = sys.argv[1:5] + [int(sys.argv[5])]
count = "SELECT COUNT(*) FROM regions"
wrong = []

def drivers_among_standard(when):
    for fd in (0, 1, 2):
        try:
            target = os.readlink("/proc/self/fd/%d" % fd)
        except OSError:
            continue
        if target.startswith(("socket:", library + "/", folder + "/", "/proc/")):
            wrong.append("%s: %d is %s" % (when, fd, target))

def expect(what, want, got):
    if want != got:
        wrong.append("%s: %r" % (what, got))

try:
    connection = pyodbc.connect(connection_text, autocommit=True)
    expect("count", 8, connection.execute(count).fetchval())
    try:
        connection.execute("SELECT * FROM missing_table")
        wrong.append("missing table: no error")
    except pyodbc.Error as error:
        expect("missing table", True, "no such table" in str(error))
    cursor = connection.cursor()
    cursor.execute("SELECT region_id FROM regions ORDER BY region_id")
    expect("first row", 1, cursor.fetchone()[0])
    expect("with the cursor open", 8, connection.execute(count).fetchval())
    drivers_among_standard("with the cursor open")

    sent = threading.Event()
    rounds = threading.Semaphore(0)
    def log_beside():
        own = pyodbc.connect(connection_text, autocommit=True)
        try:
            while not sent.is_set():
                expect("the logging thread", 8, own.execute(count).fetchval())
                rounds.release()
        except pyodbc.Error as error:
            wrong.append("the logging thread: %s" % error)
            rounds.release()
        own.close()
    other = threading.Thread(target=log_beside)
    other.start()
    rounds.acquire()
    head = "SELECT COUNT(*) FROM regions WHERE name <> '"
    expect("long statement", 8, connection.execute(head + "x" * (long_bytes - len(head) - 1) + "'").fetchval())
    sent.set()
    other.join()
    drivers_among_standard("after the long statement")
    expect("rows", list(range(2, 9)), [row[0] for row in cursor.fetchall()])
    cursor.close()
    connection.close()
except Exception:
    wrong.append(traceback.format_exc())
with open(result, "w") as f:
    json.dump(wrong, f)
"""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="pellox-closed-")
        self.record = os.path.join(self.folder, "requests.jsonl")
        self.server = ServerProcess("--record", self.record)
        settings = os.path.join(self.folder, "PelloxODBC.ini")
        with open(os.environ["KOLVOINI"]) as f:
            base = f.read()
        with open(settings, "w") as f:
            f.write(base + "LogLevel=TRACE\nLogPath=%s\nTRACETOSTDERR=1\n" % os.path.join(self.folder, "missing"))
        self.environment = dict(os.environ, KOLVOINI=settings, TRACE="9")
        drivers = configparser.ConfigParser(interpolation=None)
        drivers.read(os.path.join(os.environ["ODBCSYSINI"], "odbcinst.ini"))
        self.library = os.path.dirname(drivers["PelloxODBC"]["Driver"])

    def tearDown(self):
        self.server.stop()
        shutil.rmtree(self.folder)

    def test_the_driver_takes_none_of_them(self):
        for closed in ((1, 2), (0, 1, 2)):
            with self.subTest(closed=closed):
                result = os.path.join(self.folder, "result.json")
                if os.path.exists(result):
                    os.unlink(result)
                run = subprocess.run(
                    [sys.executable, "-c", self.PROGRAM, result, connection_string(self.server.hosts[0]), self.library,
                     self.folder, str(self.LONG_BYTES)],
                    preexec_fn=lambda: [os.close(fd) for fd in closed], timeout=300, env=self.environment)
                self.assertEqual(0, run.returncode)
                with open(result) as f:
                    self.assertEqual([], json.load(f))
        with open(self.record) as f:
            records = [json.loads(line) for line in f if line.strip()]
        refused = [(r["kind"], r.get("answer"), r.get("errorText")) for r in records
                   if r["kind"] == "INVALID" or r.get("answer") == "refused"
                   or (r.get("answer") == "error" and "no such table" not in r.get("errorText", ""))]
        self.assertEqual([], refused)
        self.assertGreaterEqual(max(len(r.get("sql", "")) for r in records), self.LONG_BYTES - 100)


class ThreeHosts(unittest.TestCase):
    """An instance of three hosts: queries answer while one host is down and
    reach it again once it is back."""

    QUERY = "SELECT COUNT(*), ROUND(SUM(amount), 2) FROM orders WHERE channel = 'web'"

    def setUp(self):
        self.record = os.path.join(os.environ["KOLVO_E2E_WORK"], "three-hosts.jsonl")
        if os.path.exists(self.record):
            os.unlink(self.record)
        self.server = ServerProcess("--host", "127.0.0.2", "--host", "127.0.0.3", "--host", "127.0.0.4",
                                    "--control", "127.0.0.1", "--record", self.record)
        self.hosts = ",".join(self.server.hosts)
        self.expected = None

    def tearDown(self):
        self.server.stop()
        os.unlink(self.record)

    def queried_hosts(self, after):
        """Host index of each query recorded after the given count of records."""
        with open(self.record) as f:
            records = [json.loads(line) for line in f if line.strip()]
        return [r["hostIndex"] for r in records[after:] if r["kind"] == "QUERY"]

    def record_count(self):
        return int(self.server.command("records"))

    def ask(self, connection, times):
        for _ in range(times):
            row = tuple(connection.execute(self.QUERY).fetchone())
            if self.expected is None:
                self.expected = row
            self.assertEqual(self.expected, row)
            self.assertEqual(1000, row[0])

    def test_host_down_and_back(self):
        connection = pyodbc.connect(connection_string(self.hosts), autocommit=True)
        start = self.record_count()
        self.ask(connection, 6)
        self.assertEqual({0, 1, 2}, set(self.queried_hosts(start)))

        self.server.command("stop-host 1")
        start = self.record_count()
        self.ask(connection, 6)
        self.assertEqual({0, 2}, set(self.queried_hosts(start)))
        # A connection made meanwhile opens its session with the others.
        other = pyodbc.connect(connection_string(self.hosts), autocommit=True)
        self.ask(other, 3)
        other.close()

        self.server.command("start-host 1")
        start = self.record_count()
        # The pool takes the host back when its reconnect pass finds it
        # listening again; until then the others answer.
        deadline = time.monotonic() + 240
        while 1 not in self.queried_hosts(start):
            self.assertLess(time.monotonic(), deadline, "host 1 never answered again")
            self.ask(connection, 1)
            time.sleep(0.2)
        self.ask(connection, 3)
        connection.close()


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    unittest.main(verbosity=2)

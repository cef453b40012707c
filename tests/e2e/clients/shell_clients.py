"""The interactive clients of the driver managers against the driver:
   shell_clients.py CLIENT CASES
CLIENT is isql or iusql (unixODBC) or iodbctest (iODBC); CASES the case file
(see client-cases.txt). Each case runs in a client of its own connected by
data source name; the first case runs once more connected by a connection
string that names the driver and every key (isql and iodbctest). The rows the client shows are
compared with the case's rows, an error with its SQLSTATE and text. A
connect case runs in the clients that take connection strings, and the
password it gives must not appear in what the client shows.

The environment is the end-to-end fixture's (KOLVO_E2E_DIR and the variables
of the client's driver manager). A driver built with the sanitizers needs
their runtime preloaded into a client that is not (KOLVO_E2E_PRELOAD); what
such a client leaves allocated at exit is not the driver's, so leaks are not
checked there."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serverprocess import closed_endpoint, connection_string, fixture_endpoint  # noqa: E402

SEPARATOR = "\x1f"


class Case:
    def __init__(self, sql, line):
        self.sql = sql
        self.line = line
        self.rows = []
        self.error = None  # (SQLSTATE, text)
        self.connect = None  # the keys of a connect case


def connect_keys(text, closed):
    """The keys of a "connect:" line; "{closed}" stands for a host:port where
    nothing listens."""
    return dict(item.replace("{closed}", closed).split("=", 1) for item in text.split(";"))


def read_cases(path, closed):
    cases = []
    case = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                case = None
            elif line.startswith("sql: "):
                case = Case(line[5:], number)
                cases.append(case)
            elif line.startswith("connect: "):
                case = Case("", number)
                case.connect = connect_keys(line[9:], closed)
                cases.append(case)
            elif case is None:
                raise SystemExit("%s:%d: a line outside a case" % (path, number))
            elif line.startswith("error: "):
                state, text = line[7:].split(" ", 1)
                case.error = (state, text)
            else:
                case.rows.append(line.split("|"))
    return cases


class Isql:
    """unixODBC's isql (ANSI calls) and iusql (wide calls), with a field
    separator; a null cell shows as an empty field. Not in batch mode, where
    iusql copies a string onto itself."""

    null = ""

    def __init__(self, program):
        self.program = program
        # iusql fetches text as SQLWCHAR and prints the low byte of each
        # code unit: the cells are compared in that form.
        self.wide = program == "iusql"
        # iusql takes a data source name only (pyodbc connects by string
        # through the wide functions).
        self.connection_strings = program == "isql"

    def shown(self, cell):
        return "".join(chr(ord(c) & 0xFF) for c in cell) if self.wide else cell

    def decode(self, output):
        return output.decode("latin-1" if self.wide else "utf-8", "replace")

    def command(self, connect):
        # isql takes -3 for the ODBC 3 calls (SQLSTATEs of ODBC 3); iusql
        # makes them anyway and knows no such option.
        arguments = [self.program, "-v", "-x0x1f"] + (["-3"] if self.program == "isql" else [])
        return arguments + (["-k", connect] if "=" in connect else [connect])

    def input(self, sql):
        return sql + "\n"

    def parse(self, output, sql):
        rows, errors = [], []
        for line in output.split("\n"):
            while line.startswith("SQL> "):
                line = line[5:]
            if line == sql:
                continue  # the echo of the statement
            found = re.match(r"^(?:\[([0-9A-Z]{5})\])?(\[Pellox\].*)$", line)
            if found:
                errors.append((found.group(1), found.group(2)))
            elif re.match(r"^(\+-*\+|\|.*\||\[ISQL\].*|SQLRowCount returns -?\d+|\d+ rows fetched|SQL>|)$", line):
                continue
            else:
                rows.append(line.split(SEPARATOR))
        return rows, errors


class Iodbctest:
    """iODBC's iodbctest: columns padded to their display width between
    "|", under a line of dashes; a null cell fills its width with "*"."""

    null = "*"
    connection_strings = True

    def shown(self, cell):
        return cell

    def decode(self, output):
        return output.decode("utf-8", "replace")

    def command(self, connect):
        return ["iodbctest", connect if "=" in connect else "DSN=" + connect]

    def input(self, sql):
        return sql + "\nquit\n"

    def parse(self, output, sql):
        rows, errors = [], []
        inside = False
        for line in output.split("\n"):
            found = re.match(r"^\d+: \w+ = (\[Pellox\].*) \(\d+\) SQLSTATE=([0-9A-Z]{5})$", line)
            if found:
                errors.append((found.group(2), found.group(1)))
            elif re.match(r"^-+(\+-+)*$", line):
                inside = True
            elif inside and (not line.strip() or line.lstrip().startswith("result set")):
                inside = False
            elif inside:
                rows.append([cell.rstrip() for cell in line.split("|")])
                rows[-1] = ["*" if cell and not cell.strip("*") else cell for cell in rows[-1]]
        return rows, errors


CLIENTS = {"isql": lambda: Isql("isql"), "iusql": lambda: Isql("iusql"), "iodbctest": Iodbctest}


def run(client, connect, case):
    environment = dict(os.environ)
    preload = environment.get("KOLVO_E2E_PRELOAD", "")
    if preload:
        environment["LD_PRELOAD"] = preload
        environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    done = subprocess.run(client.command(connect), input=client.input(case.sql).encode(), env=environment,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    output = client.decode(done.stdout)
    problems = []
    if done.returncode < 0:
        problems.append("ended by signal %d" % -done.returncode)
    if re.search(r"ERROR: (Address|Leak)Sanitizer|runtime error:", output):
        problems.append("sanitizer report")
    rows, errors = client.parse(output, case.sql)
    expected = [[client.null if cell == "NULL" else client.shown(cell) for cell in row] for row in case.rows]
    if case.error is None:
        if errors:
            problems.append("unexpected errors: %s" % errors)
        if rows != expected:
            problems.append("rows differ:\n  expected %s\n  got      %s" % (expected, rows))
    else:
        state, text = case.error
        # iusql shows the message without its SQLSTATE.
        if not any((s is None or s == state) and text in t and t.startswith("[Pellox]") for s, t in errors):
            problems.append("no error %s '%s' among %s" % (state, text, errors))
    if case.connect is not None and case.connect.get("PWD") and case.connect["PWD"] in output:
        problems.append("the password shown")
    return problems, output


def main():
    name, path = sys.argv[1], sys.argv[2]
    client = CLIENTS[name]()
    # Kept open until the end: the endpoint stays closed.
    closed, endpoint = closed_endpoint()
    cases = read_cases(path, endpoint)
    statements = [case for case in cases if case.connect is None]
    runs = [("pellox", case) for case in statements]
    if client.connection_strings:
        runs.append((connection_string(fixture_endpoint()), statements[0]))
        runs += [(connection_string(fixture_endpoint(), **case.connect), case) for case in cases if case.connect is not None]
    failed = 0
    for connect, case in runs:
        problems, output = run(client, connect, case)
        label = "%s line %d (%s)" % (os.path.basename(path), case.line, connect)
        if problems:
            failed += 1
            print("FAILED %s\n  %s\n%s\n--- client output:\n%s---" % (label, case.sql, "\n".join(problems), output))
        else:
            print("ok %s" % label)
    print("%d of %d runs failed" % (failed, len(runs)))
    closed.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

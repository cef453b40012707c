#!/usr/bin/env python3
"""Instructions per call of functions of one library, from a callgrind output.

    callgrind-per-call.py CALLGRIND_OUT LIBRARY FUNCTION...

LIBRARY is a part of the library's file name (libPelloxODBC64.so). A
FUNCTION is a name as callgrind writes it (SQLFetch), or a regular
expression after "~" (~QXResult::MoveToNextRow). Every call made to a
function of that library is added up, with its cost inclusive of what it
called: the call counts and costs callgrind writes at each call site, from
any caller. A function of the same name in another library (the driver
manager's SQLFetch) is never added in. Prints calls, instructions and
instructions per call for each function.
"""

import re
import sys


def read_calls(path, library):
    """Maps each function name of the library to [calls, inclusive cost]."""
    names = {"ob": {}, "fl": {}, "fn": {}}

    def name(kind, text):
        # "(id) name" defines a compressed name, "(id)" uses it.
        match = re.match(r"\((\d+)\)\s*(.*)$", text)
        if not match:
            return text
        if match.group(2):
            names[kind][match.group(1)] = match.group(2)
        return names[kind].get(match.group(1), "")

    totals = {}
    obj = ""
    call_obj = None
    call_fn = None
    pending = 0
    with open(path, encoding="utf-8", errors="replace") as out:
        for line in out:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if pending:
                # The line after calls=: position, then the inclusive costs.
                fields = line.split()
                cost = int(fields[1]) if len(fields) > 1 else 0
                if library in call_obj:
                    entry = totals.setdefault(call_fn, [0, 0])
                    entry[0] += pending
                    entry[1] += cost
                pending = 0
                call_obj = None
                continue
            key, _, value = line.partition("=")
            if key == "ob":
                obj = name("ob", value)
            elif key == "cob":
                call_obj = name("ob", value)
            elif key in ("fl", "fi", "fe", "cfi", "cfl", "jfi"):
                name("fl", value)
            elif key in ("fn", "jfn"):
                name("fn", value)
            elif key == "cfn":
                call_fn = name("fn", value)
            elif key == "calls":
                pending = int(value.split()[0])
                if call_obj is None:
                    call_obj = obj
    return totals


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    path, library, wanted = sys.argv[1], sys.argv[2], sys.argv[3:]
    totals = read_calls(path, library)
    for function in wanted:
        if function.startswith("~"):
            pattern = re.compile(function[1:])
            found = [n for n in totals if pattern.search(n)]
        else:
            found = [function] if function in totals else []
        calls = sum(totals[n][0] for n in found)
        cost = sum(totals[n][1] for n in found)
        per_call = f"{cost / calls:,.0f}" if calls else "-"
        print(f"{function.lstrip('~'):<40} {calls:>10,} calls {cost:>16,} instructions {per_call:>10} per call")


if __name__ == "__main__":
    main()

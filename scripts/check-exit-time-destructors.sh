#!/usr/bin/env bash
# Fails when an object of static storage duration in src/ has a destructor
# that would run at exit: the driver's threads may still run during exit()
# and must never find a destroyed object. Such objects are Immortal or
# ProcessLocal (CONTRIBUTING.md, "Statics").
#
# Compiles, with clang++ -fsyntax-only and only -Wexit-time-destructors as an
# error, every translation unit of src/ in the compile commands of a
# configured and built tree (BUILD_DIR, default build/asan), the code
# generated from src/ into that tree included; or only the files given as
# arguments (a file the tree does not compile is read as C++17 with the
# include root src/). Over a built tree it also reads each unit's object
# file: a static built at its first use behind a guard (__cxa_guard_acquire)
# is a wait that a forked child, or any thread, may never see end, when the
# thread building it is not there. The guards of protoc's lite enumeration
# names pass, which only a call of an <Enum>_Name function meets: a unit
# that calls one is a finding instead. Prints file:line of every diagnostic,
# every such object or call, every unit without its object file and every
# file clang fails on, and fails when there is any. It also fails when the
# compile commands lack a source file of src/ (a tree of another checkout, or
# one configured without it). JOBS sets the parallelism (default: every
# core).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-build/asan}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
JOBS=${JOBS:-$(nproc)}
CLANGXX=${CLANGXX:-clang++}

if ! command -v "$CLANGXX" >/dev/null; then
  echo "check-exit-time-destructors: $CLANGXX not found (scripts/install-deps.sh installs clang)" >&2
  exit 2
fi
if [ $# -eq 0 ] && [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
  echo "check-exit-time-destructors: no $BUILD_DIR/compile_commands.json; configure and build the tree first" >&2
  exit 2
fi

exec python3 - "$ROOT" "$BUILD_DIR" "$JOBS" "$CLANGXX" "$@" <<'PYTHON'
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

root, build_dir, jobs, clangxx = sys.argv[1:5]
explicit = [os.path.abspath(f) for f in sys.argv[5:]]

# LargeInteger's constexpr tables take more steps than clang allows by default.
CHECK_FLAGS = ["-fsyntax-only", "-fconstexpr-steps=100000000",
               "-Wno-everything", "-Werror=exit-time-destructors"]
# Flags kept from the build's command; the first set takes its value as the
# next argument when not joined to it.
KEPT_WITH_VALUE = ("-I", "-isystem", "-D", "-U", "-include", "-x")
KEPT_JOINED = ("-std=",)


def kept_flags(arguments):
    kept = []
    i = 1
    while i < len(arguments):
        arg = arguments[i]
        for flag in KEPT_WITH_VALUE:
            if arg == flag and i + 1 < len(arguments):
                kept += [arg, arguments[i + 1]]
                i += 1
                break
            if arg.startswith(flag) and arg != flag:
                kept.append(arg)
                break
        else:
            if arg.startswith(KEPT_JOINED):
                kept.append(arg)
        i += 1
    return kept


def load_commands():
    path = os.path.join(build_dir, "compile_commands.json")
    if not os.path.exists(path):
        return {}
    commands = {}
    for entry in json.load(open(path)):
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        output = arguments[arguments.index("-o") + 1] if "-o" in arguments[:-1] else None
        if output is not None:
            objects[source] = os.path.normpath(os.path.join(entry["directory"], output))
        commands.setdefault(source, (entry["directory"], kept_flags(arguments)))
    return commands


objects = {}


def in_src(path):
    for base in (os.path.join(root, "src"), os.path.join(build_dir, "src")):
        if path.startswith(base + os.sep):
            return True
    return False


def relative(path):
    path = os.path.normpath(path)
    return os.path.relpath(path, root) if path.startswith(root + os.sep) else path


SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx")


def sources_of_src():
    found = []
    for directory, _, files in os.walk(os.path.join(root, "src")):
        found += [os.path.join(directory, f) for f in files if f.endswith(SOURCE_SUFFIXES)]
    return found


commands = load_commands()
if explicit:
    units = explicit
else:
    units = sorted(f for f in commands if in_src(f))
if not units:
    print("check-exit-time-destructors: no translation unit of src/ found", file=sys.stderr)
    sys.exit(2)
if not explicit:
    # Each source of src/ is a unit of the tree, or the tree checks less than
    # src/ holds.
    unbuilt = sorted(set(sources_of_src()) - set(units))
    if unbuilt:
        print("check-exit-time-destructors: %d source file(s) of src/ are not in %s (the first: %s); configure and "
              "build this checkout's tree" % (len(unbuilt), os.path.join(build_dir, "compile_commands.json"),
                                              relative(unbuilt[0])), file=sys.stderr)
        sys.exit(2)

DIAGNOSTIC = re.compile(r"^(.+?):(\d+):\d+: (?:fatal )?(error|warning): (.*)$")
# protoc's lite classes build an enumeration's table of names at the first
# call of its <Enum>_Name function, behind a guard. The driver calls none.
ENUM_NAMES_GUARD = re.compile(r" guard variable for PelloxDataMessage::\w+_Name\[abi:cxx11\]\(PelloxDataMessage::\w+\)::dummy$")
ENUM_NAMES_CALL = re.compile(r" U (PelloxDataMessage::\w+_Name)\[abi:cxx11\]\(")


def check(source):
    if not os.path.exists(source):
        return ["%s:1: missing; build the tree first" % relative(source)]
    directory, flags = commands.get(source, (root, ["-x", "c++", "-std=c++17", "-I" + os.path.join(root, "src")]))
    run = subprocess.run([clangxx] + flags + CHECK_FLAGS + [source], cwd=directory,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    found = []
    for line in run.stdout.splitlines():
        match = DIAGNOSTIC.match(line)
        if match:
            path = os.path.join(directory, match.group(1))
            found.append("%s:%s: %s" % (relative(path), match.group(2), match.group(4)))
    if run.returncode != 0 and not found:
        tail = run.stdout.strip().splitlines()[-1:] or ["no output"]
        found.append("%s:1: clang++ failed (exit %d): %s" % (relative(source), run.returncode, tail[0]))
    if not explicit:
        if source not in objects or not os.path.exists(objects[source]):
            found.append("%s:1: no object file; build the tree first" % relative(source))
        else:
            symbols = subprocess.run(["nm", "-C", objects[source]], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True).stdout.splitlines()
            if any(line.split()[-1:] == ["__cxa_guard_acquire"] for line in symbols):
                guards = [line for line in symbols if " guard variable for " in line]
                if not guards or not all(ENUM_NAMES_GUARD.search(line) for line in guards):
                    found.append("%s:1: a static built at its first use behind a guard" % relative(source))
            for line in symbols:
                call = ENUM_NAMES_CALL.search(line)
                if call:
                    found.append("%s:1: calls %s, whose names protoc's classes build at its first call behind a guard"
                                 % (relative(source), call.group(1)))
    return found


reported = []
with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, int(jobs))) as pool:
    for found in pool.map(check, units):
        for line in found:
            # A header's static is reported once, not once per includer.
            if line not in reported:
                reported.append(line)

for line in reported:
    print(line)
if reported:
    print("check-exit-time-destructors: %d finding(s) in %d file(s) checked; make such statics Immortal or "
          "ProcessLocal (CONTRIBUTING.md, \"Statics\")" % (len(reported), len(units)), file=sys.stderr)
    sys.exit(1)
print("check-exit-time-destructors: %d file(s), no exit-time destructor%s" % (len(units), "" if explicit else " and no guarded static"))
PYTHON

#!/usr/bin/env bash
# Fails when a source of src/ compares or maps letter case by a rule that
# depends on the process's locale: the C library's case functions (whose
# LC_CTYPE an application sets), the C++ locale's, and the Unicode library's
# case mapping and case-insensitive comparison (whose default locale follows
# LANG). The driver compares every name through support/NameCase, the one
# rule that is the same in every locale; NameCase.cpp alone calls the Unicode
# library's forms, with the root locale. Prints file:line of each finding.
#   scripts/check-name-case.sh [FILE_OR_FOLDER...]   (default: src/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$ROOT/src"

pattern='\b(str|wcs)n?casecmp(_l)?\b|\b(to|tow)(upper|lower)\b|std::(locale|use_facet|ctype)\b|#include <(locale|strings\.h)>|(\.|->)(toUpper|toLower|toTitle|foldCase|caseCompare)\b|\bu_(str|mem)(n)?casecmp\b|\bu_str(ToUpper|ToLower|ToTitle|FoldCase)\b|\bu_(toupper|tolower|totitle|foldCase)\b|\bucasemap_|\bCaseMap::|\b(to_upper|to_lower|iequals|icontains|istarts_with|iends_with|ifind_[a-z_]+|ilexicographical_compare)\b|\bicase\b'

findings=$(grep -rnHE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.c' --include='*.l' --include='*.y' \
  "$pattern" "$@" | grep -v '^[^:]*support/NameCase\.cpp:' || true)
if [ -n "$findings" ]; then
  echo "check-name-case: case by the process's locale; compare names through support/NameCase:" >&2
  echo "$findings" >&2
  exit 1
fi

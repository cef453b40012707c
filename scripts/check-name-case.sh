#!/usr/bin/env bash
# Fails when a source of src/ compares, orders, classifies or maps letter case
# by a rule that depends on the process's locale:
# - the C library's case functions and their _l forms, its case-insensitive
#   search and its collation (strcoll, strxfrm), and the classifications that
#   follow LC_CTYPE, on which a hand-made mapping is built (isupper, islower,
#   isalpha, isalnum and their wide and _l forms, wctrans);
# - the C++ locale and its facets (ctype, collate);
# - the Unicode library's case mapping, case-insensitive comparison,
#   collation and case-insensitive regular expressions (whose default locale
#   follows LANG);
# - Boost's case algorithms and the case-insensitive flag of a regular
#   expression, in its options (icase) or in its text ("(?i)").
# The driver compares every name through support/NameCase, the one rule that
# is the same in every locale; NameCase.cpp alone calls the Unicode library's
# forms, with the root locale. Comments are left out (scripts/SourceLines.pm),
# and so are string literals but for the text of a regular expression. Prints file:line of each
# finding.
#   scripts/check-name-case.sh [FILE_OR_FOLDER...]   (default: src/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$ROOT/src"

status=0
find "$@" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.cxx' -o -name '*.c' -o -name '*.h' -o -name '*.hh' \
    -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inl' -o -name '*.ipp' -o -name '*.tcc' -o -name '*.l' -o -name '*.y' \) \
    -print0 | sort -z | xargs -0 perl -I"$ROOT/scripts" -MSourceLines -e '
  my $names = qr{
      \b(?:str|wcs)n?casecmp(?:_l)?\b | \bstrcasestr\b
    | \b_?tow?(?:upper|lower)(?:_l)?\b | \b(?:towctrans|wctrans|iswctype)\b
    | \b(?:str|wcs)(?:coll|xfrm)(?:_l)?\b
    | \bisw?(?:upper|lower|alpha|alnum)(?:_l)?\b
    | \bstd::(?:locale|use_facet|has_facet|ctype|collate)\b | \b(?:use|has)_facet\s*< | \b(?:collate|ctype)(?:_byname)?\s*<
    | \#\s*include\s*<(?:locale|strings\.h)>
    | (?:\.|->)(?:toUpper|toLower|toTitle|foldCase|caseCompare|caseCompareBetween)\b
    | \bu_(?:str|mem)n?casecmp\b | \bu_strCaseCompare\b | \bu_str(?:ToUpper|ToLower|ToTitle|FoldCase)\b
    | \bu_(?:toupper|tolower|totitle|foldCase)\b | \bucasemap_ | \bCaseMap:: | \b(?:RuleBased)?Collator\b | \bucol_
    | \bUREGEX_CASE_INSENSITIVE\b
    | \b(?:to_upper|to_lower)(?:_copy)?\b
    | \b(?:iequals|is_iequal|is_iless|is_not_igreater|icontains|istarts_with|iends_with|ilexicographical_compare)\b
    | \b(?:ifind|ireplace|ierase)_\w+ | \bicase\b
  }x;
  # A group that switches case-insensitive matching on: (?i), (?si), (?i:
  my $inlineFlag = qr{\(\?[a-zA-Z]*i[a-zA-Z-]*[:)]};
  my @found;
  for my $file (@ARGV) {
    next if $file =~ m{support/NameCase\.cpp$};
    SourceLines::Each($file, sub {
      my ($number, $line, $code) = @_;
      push @found, "$file:$number:$line" if SourceLines::WithoutStrings($code) =~ $names || $code =~ $inlineFlag;
    });
  }
  exit 0 unless @found;
  print STDERR "check-name-case: case by the process'"'"'s locale; compare names through support/NameCase:\n", map { "$_\n" } @found;
  exit 1;
' || status=$?
# xargs answers 123 when the check found something.
case $status in
  0) exit 0 ;;
  123) exit 1 ;;
  *) echo "check-name-case: the check itself failed ($status)" >&2; exit 2 ;;
esac

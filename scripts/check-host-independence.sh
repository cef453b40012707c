#!/usr/bin/env bash
# Fails when a source of src/ depends on what the host process leaves the
# driver, by one of these rules (each names the one place that may):
# - descriptors: every descriptor the driver opens goes through
#   support/Descriptor (the client library: client/tools/xDescriptor), which
#   keeps it off 0, 1 and 2 and closed on exec;
# - system texts: an error's text comes from support/SystemText (the client
#   library: xDescriptor::systemText), untranslated, not from the
#   application's LC_MESSAGES;
# - environment: variables are read with secure_getenv, so that a process
#   whose privileges changed at exec ignores them;
# - numbers: a floating-point number is written or read as text through
#   support/NumberToTextHelpers, never by LC_NUMERIC.
# Comments are left out (scripts/SourceLines.pm). Prints file:line of each
# finding, under its rule.
#   scripts/check-host-independence.sh [FILE_OR_FOLDER...]   (default: src/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$ROOT/src"

status=0
find "$@" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' -o -name '*.l' -o -name '*.y' \) \
    -not -path '*/src/protocol/*' -print0 | sort -z | xargs -0 perl -I"$ROOT/scripts" -MSourceLines -e '
  my $openers = "open|openat|open64|creat|socket|socketpair|accept4?|pipe2?|dup[23]?|fopen(64)?|freopen|fdopen|opendir"
      . "|fdopendir|scandir|nftw|ftw|glob|shm_open|mkstemps?|mkostemps?|memfd_create|eventfd|epoll_create1?|inotify_init1?"
      . "|signalfd|timerfd_create|popen|posix_openpt";
  # name, pattern, the files that may, what to do instead, whether the
  # pattern looks into string literals (the others see them empty)
  my @rules = (
    [ "descriptors",
      qr{(?:^|[^\w.>:~])(?:(?:std)?::)?(?:$openers)\s*\((?!\s*\))|\btmpfile\s*\(|std::(?:basic_)?[io]?fstream\b|std::(?:basic_)?filebuf\b|\b(?:recursive_)?directory_iterator\b},
      qr{(?:support/Descriptor|client/tools/xDescriptor)\.(?:h|cpp)$},
      "open it through support/Descriptor (the client library: xDescriptor)", 0 ],
    [ "system texts",
      qr{\b(?:strerror|strerror_r|strerror_l|perror|psignal|strsignal|gai_strerror)\s*\(},
      qr{(?:support/SystemText|client/tools/xDescriptor)\.cpp$},
      "take the text from SystemText::Of (the client library: xDescriptor::systemText)", 0 ],
    [ "environment",
      qr{\bgetenv\s*\(|\benviron\b},
      qr{^$},
      "read it with secure_getenv", 0 ],
    [ "numbers",
      qr{"[^"]*%[-+ #0-9.*]*[lL]?[fFeEgGaA][^"]*"|\b(?:strtod|strtof|strtold|atof|wcstod|wcstof|wcstold)\s*\(|std::sto(?:f|d|ld)\b},
      qr{support/NumberToTextHelpers\.cpp$},
      "write or read it through support/NumberToTextHelpers", 1 ],
  );
  my %found;
  for my $file (@ARGV) {
    SourceLines::Each($file, sub {
      my ($number, $line, $code) = @_;
      return if $code =~ /\bstrftime\b/;
      my $bare = SourceLines::WithoutStrings($code);
      for my $rule (@rules) {
        my ($name, $pattern, $allowed, undef, $strings) = @$rule;
        next if $file =~ $allowed;
        push @{$found{$name}}, "$file:$number:$line" if ($strings ? $code : $bare) =~ $pattern;
      }
    });
  }
  my $status = 0;
  for my $rule (@rules) {
    my ($name, undef, undef, $advice) = @$rule;
    next unless $found{$name};
    print STDERR "check-host-independence: $name: $advice:\n", map { "$_\n" } @{$found{$name}};
    $status = 1;
  }
  exit $status;
' || status=$?
# xargs answers 123 when the check found something.
case $status in
  0) exit 0 ;;
  123) exit 1 ;;
  *) echo "check-host-independence: the check itself failed ($status)" >&2; exit 2 ;;
esac

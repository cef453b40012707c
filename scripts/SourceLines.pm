# The source checks' one reading of a C or C++ source (scripts/check-*.sh):
# each line's code with its comments left out, a block comment over several
# lines included.
#   perl -I scripts -MSourceLines -e 'SourceLines::Each($file, sub { my ($number, $line, $code) = @_; ... })'
package SourceLines;
use strict;
use warnings;

# Calls the handler with each line's number, its text as written and its
# code without comments.
sub Each {
  my ($file, $handler) = @_;
  open(my $in, "<", $file) or die "$file: $!";
  my $block = 0;
  while (my $line = <$in>) {
    chomp $line;
    my $code = $line;
    if ($block) { next unless $code =~ s{^.*?\*/}{}; $block = 0; }
    $code =~ s{/\*.*?\*/}{}g;
    if ($code =~ s{/\*.*$}{}) { $block = 1; }
    $code =~ s{//.*$}{};
    $handler->($., $line, $code);
  }
  close($in);
}

# The code with its string literals emptied.
sub WithoutStrings {
  my ($code) = @_;
  (my $bare = $code) =~ s{"(?:[^"\\]|\\.)*"}{""}g;
  return $bare;
}

1;

#!/usr/bin/perl
# Prints the Windows API functions that the MinGW-w64 headers declare only for Windows Vista
# (NT 6.0) and later: every declaration of the name sits under a version guard that needs
# _WIN32_WINNT or WINVER >= 0x0600, or NTDDI_VERSION >= 0x06000000. The packages' import check
# refuses an import on this list, because Windows XP would not load the program.
#
#   packaging/derive_vista_functions.pl [INCLUDE_DIR] > packaging/vista_functions.txt
#
# The headers are the only source: symbolic versions (_WIN32_WINNT_WIN7, NTDDI_VISTA, ...) are
# read from their sdkddkver.h. A guard the script cannot read (a macro of its own, a test
# against something else) counts as no version guard, so the list errs towards leaving out.
use strict;
use warnings;
use File::Find;

my $dir = shift // '/usr/share/mingw-w64/include';
-f "$dir/sdkddkver.h" or die "$dir/sdkddkver.h: not found\n";

my %threshold = (_WIN32_WINNT => 0x0600, WINVER => 0x0600, NTDDI_VERSION => 0x06000000);

# The symbolic version names, as the headers define them (chains like NTDDI_VISTA -> NTDDI_WIN6).
my %definition;
open(my $sdk, '<', "$dir/sdkddkver.h") or die "$dir/sdkddkver.h: $!\n";
while (<$sdk>) {
    $definition{$1} = $2 if /^\s*#\s*define\s+((?:_WIN32_WINNT|NTDDI|WINVER)_\w+)\s+\(?\s*(\w+)\s*\)?\s*$/;
}
close $sdk;

sub number {
    my ($token, $depth) = @_;
    return hex($token) if $token =~ /^0x[0-9a-f]+$/i;
    return $token + 0 if $token =~ /^\d+$/;
    return number($definition{$token}, ($depth // 0) + 1) if exists $definition{$token} && ($depth // 0) < 8;
    return undef;
}

sub strip_parentheses {
    my ($e) = @_;
    for (;;) {
        $e =~ s/^\s+|\s+$//g;
        last unless $e =~ /^\((.*)\)$/s;
        my ($inner, $level) = ($1, 0);
        for my $c (split //, $inner) {
            $level += $c eq '(' ? 1 : $c eq ')' ? -1 : 0;
            return $e if $level < 0;    # "(a) && (b)": the outer pair is not one group
        }
        $e = $inner;
    }
    return $e;
}

# The parts of an expression between top-level occurrences of an operator (|| or &&).
sub split_top {
    my ($e, $op) = @_;
    my ($level, $start, @parts) = (0, 0);
    for (my $i = 0; $i < length $e; ++$i) {
        my $c = substr($e, $i, 1);
        $level += $c eq '(' ? 1 : $c eq ')' ? -1 : 0;
        if ($level == 0 && substr($e, $i, 2) eq $op) {
            push @parts, substr($e, $start, $i - $start);
            $start = $i + 2;
            ++$i;
        }
    }
    push @parts, substr($e, $start);
    return @parts;
}

# True when the expression (or its negation) can hold only on Vista or later.
sub needs_vista {
    my ($e, $negated) = @_;
    $e = strip_parentheses($e);
    return needs_vista($1, !$negated) if $e =~ /^!\s*(\(.*\))$/s;
    my @any = split_top($e, '||');
    if (@any > 1) {
        # not (a or b) is (not a) and (not b): one of them needing Vista is enough.
        return $negated ? (grep { needs_vista($_, 1) } @any) > 0 : (grep { !needs_vista($_, 0) } @any) == 0;
    }
    my @all = split_top($e, '&&');
    if (@all > 1) {
        return $negated ? (grep { !needs_vista($_, 1) } @all) == 0 : (grep { needs_vista($_, 0) } @all) > 0;
    }
    return 0 unless $e =~ /^(_WIN32_WINNT|WINVER|NTDDI_VERSION)\s*(>=|>|<=|<)\s*(\w+)$/;
    my ($name, $op, $value) = ($1, $2, number($3));
    return 0 unless defined $value;
    $op = {'>=' => '<', '>' => '<=', '<' => '>=', '<=' => '>'}->{$op} if $negated;
    return $op eq '>=' ? $value >= $threshold{$name} : $op eq '>' ? $value + 1 >= $threshold{$name} : 0;
}

my (%vista, %elsewhere);
my $declaration = qr/\b(?:WINAPI|APIENTRY|NTAPI|WSAAPI|WINAPIV|IMAGEAPI|PASCAL|__stdcall|STDAPICALLTYPE|STDAPI(?:_\s*\([^()]*\))?)\s+(\w+)\s*\(/;

sub collect {
    my ($text, $in_vista) = @_;
    while ($text =~ /$declaration/g) {
        ($in_vista ? \%vista : \%elsewhere)->{$1} = 1;
    }
}

sub scan {
    my ($file) = @_;
    open(my $in, '<', $file) or die "$file: $!\n";
    local $/;
    my $text = <$in>;
    close $in;
    $text =~ s{/\*.*?\*/}{my $c = $&; $c =~ tr/\n//cd; $c}gse;    # comments, keeping the lines
    $text =~ s{//[^\n]*}{}g;
    $text =~ s/\\\n/ /g;                                          # continued lines are one

    # Each open conditional: the conditions of its branches so far, and whether the current
    # branch can be compiled only for Vista or later.
    my @frames;
    my $buffer = '';
    my $inside = sub { scalar grep { $_->{vista} } @frames };
    for my $line (split /\n/, $text) {
        if ($line !~ /^\s*#\s*(\w+)\s*(.*)$/) {
            $buffer .= "$line\n";
            next;
        }
        my ($directive, $rest) = ($1, $2);
        collect($buffer, $inside->());
        $buffer = '';
        if ($directive eq 'if') {
            push @frames, {conditions => [$rest], vista => needs_vista($rest, 0)};
        } elsif ($directive eq 'ifdef' || $directive eq 'ifndef') {
            push @frames, {conditions => [], vista => 0};
        } elsif (@frames && $directive eq 'elif') {
            my $frame = $frames[-1];
            $frame->{vista} = needs_vista($rest, 0) || (grep { needs_vista($_, 1) } @{$frame->{conditions}}) > 0;
            push @{$frame->{conditions}}, $rest;
        } elsif (@frames && $directive eq 'else') {
            my $frame = $frames[-1];
            $frame->{vista} = (grep { needs_vista($_, 1) } @{$frame->{conditions}}) > 0;
        } elsif (@frames && $directive eq 'endif') {
            pop @frames;
        }
    }
    collect($buffer, $inside->());
}

my @files;
find({wanted => sub { push @files, $File::Find::name if /\.h$/i && -f }, no_chdir => 1}, $dir);
scan($_) for sort @files;

my $version = '';
if (open(my $mac, '<', "$dir/_mingw_mac.h")) {
    my %part;
    while (<$mac>) { $part{$1} = $2 if /^\s*#\s*define\s+__MINGW64_VERSION_(MAJOR|MINOR|BUGFIX)\s+(\d+)/ }
    close $mac;
    $version = " $part{MAJOR}.$part{MINOR}.$part{BUGFIX}" if defined $part{MAJOR} && defined $part{MINOR} && defined $part{BUGFIX};
}
print "# Functions the MinGW-w64$version headers declare only for Windows Vista and later.\n";
print "# Made by packaging/derive_vista_functions.pl; do not edit by hand.\n";
print "$_\n" for sort grep { !$elsewhere{$_} } keys %vista;

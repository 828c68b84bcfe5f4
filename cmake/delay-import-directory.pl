#!/usr/bin/perl
# Fills in a linked image's delay-import directory, which GNU ld leaves empty.
#
#     delay-import-directory.pl IMAGE MAP
#
# The delay-import descriptors of dlltool's libraries are placed one after
# another in .text$2; MAP, the linker's map of IMAGE, gives their addresses.
# The empty descriptor that ends them must follow the last (the build links
# one in .text$3).  The directory then names them as a linker for Windows
# would, for the tools that list a DLL's imports and for the tests, which
# redirect calls through it.  The image's checksum, where it has one, is
# made again.
#
# Fails, leaving IMAGE as it was, when a function's slot in a table holds no
# address: the linker dropped that function's stub, which happens when it is
# called through its __imp_ pointer (declared dllimport), and the program
# would end at the first call.
use strict;
use warnings;
no warnings 'portable';  # 64-bit images' addresses, in a 64-bit perl

my $descriptor_size = 32;
my $delay_import = 13;

sub fail { die "delay-import-directory: $_[0]\n" }

@ARGV == 2 or fail("usage: delay-import-directory.pl IMAGE MAP");
my ($image_file, $map_file) = @ARGV;

open(my $in, '<:raw', $image_file) or fail("cannot read $image_file: $!");
my $image = do { local $/; <$in> };
close $in;

my $pe = unpack('V', substr($image, 0x3C, 4));
substr($image, $pe, 4) eq "PE\0\0" or fail("$image_file is not a PE image");
my $section_count = unpack('v', substr($image, $pe + 6, 2));
my $optional_size = unpack('v', substr($image, $pe + 20, 2));
my $optional = $pe + 24;
my $wide = unpack('v', substr($image, $optional, 2)) == 0x20B;
my $base = $wide ? unpack('Q<', substr($image, $optional + 24, 8)) : unpack('V', substr($image, $optional + 28, 4));
my $directories = $optional + ($wide ? 112 : 96);
my $checksum = $optional + 64;
my @sections = map { [unpack('x8 V4', substr($image, $optional + $optional_size + 40 * $_, 40))] } 0 .. $section_count - 1;

sub file_offset {
    my ($rva) = @_;
    for my $section (@sections) {
        my ($size, $address, $raw_size, $raw) = @$section;
        next unless $rva >= $address && $rva < $address + ($size > $raw_size ? $size : $raw_size);
        $rva - $address < $raw_size or fail(sprintf('RVA %#x has no bytes in the file', $rva));
        return $raw + $rva - $address;
    }
    fail(sprintf('RVA %#x is in no section', $rva));
}
sub dword { unpack('V', substr($image, file_offset($_[0]), 4)) }
sub pointer { $wide ? unpack('Q<', substr($image, file_offset($_[0]), 8)) : dword($_[0]) }
sub text { my $at = file_offset($_[0]); substr($image, $at, index($image, "\0", $at) - $at) }

my %addresses;
open(my $map, '<', $map_file) or fail("cannot read $map_file: $!");
while (<$map>) {
    $addresses{hex $1} = 1 if /^\s+0x([0-9a-fA-F]+)\s+_+DELAY_IMPORT_DESCRIPTOR_\S+\s*$/;
}
close $map;
my @rvas = map { $_ - $base } sort { $a <=> $b } keys %addresses;
@rvas or fail("$map_file names no delay-import descriptor");
for my $i (1 .. $#rvas) {
    $rvas[$i] == $rvas[0] + $i * $descriptor_size
        or fail('the delay-import descriptors are not one table: ' . join(', ', map { sprintf('%#x', $_) } @rvas));
}
my $end = $rvas[-1] + $descriptor_size;
substr($image, file_offset($end), $descriptor_size) eq "\0" x $descriptor_size
    or fail(sprintf('no empty descriptor ends the table at %#x', $end));

my $slot = $wide ? 8 : 4;
for my $rva (@rvas) {
    my ($attributes, $name, undef, $iat, $int) = unpack('V5', substr($image, file_offset($rva), 20));
    $attributes == 1 or fail(sprintf('the descriptor at %#x does not hold RVAs', $rva));
    for (my $index = 0; my $hint_name = pointer($int + $index * $slot); ++$index) {
        next if pointer($iat + $index * $slot);
        fail("$image_file: the stub of " . text($name) . '!' . text($hint_name + 2)
             . ' was dropped; call it without dllimport');
    }
}

substr($image, $directories + 8 * $delay_import, 8) = pack('VV', $rvas[0], $end + $descriptor_size - $rvas[0]);
if (unpack('V', substr($image, $checksum, 4))) {
    substr($image, $checksum, 4) = pack('V', 0);
    my $padded = $image . (length($image) % 2 ? "\0" : '');
    my $sum = 0;
    for (my $at = 0; $at < length $padded; $at += 65536) {
        for my $word (unpack('v*', substr($padded, $at, 65536))) {
            $sum += $word;
            $sum = ($sum & 0xFFFF) + ($sum >> 16);
        }
    }
    substr($image, $checksum, 4) = pack('V', (($sum & 0xFFFF) + length($image)) & 0xFFFFFFFF);
}

open(my $out, '>:raw', $image_file) or fail("cannot write $image_file: $!");
print $out $image;
close $out or fail("cannot write $image_file: $!");

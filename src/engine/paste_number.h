// Pasted text read as a number in the input base: the forms people copy
// from web pages, spreadsheets and program output.
#pragma once

#include <optional>
#include <string_view>

// The number `text` (UTF-8) holds in `base` (2..16), or nothing when it is
// anything else. Accepted, in order:
//   blanks (space, tab, U+00A0, U+2009, U+202F) around it and one line end
//   (LF, CR or CR LF) after it;
//   a leading + or -;
//   0x, 0o or 0b where the base is 16, 8 or 2 (in base 16, 0b... is digits);
//   digits of the base in either case, with at most one point;
//   an exponent e or E with an optional sign and decimal digits, in base 10;
//   grouping characters between two digits: one kind in a number, one of
//   , . _ ' space U+00A0 U+2009 U+202F.
// Where both , and . occur, the last of them is the point and the other
// groups; a , alone groups (1,234 is 1234). A , or . that groups stands
// only in the whole part, between groups of three digits after the first
// (so 1,5 and 12,34 are refused rather than misread).
std::optional<double> pasted_number(std::string_view text, int base);

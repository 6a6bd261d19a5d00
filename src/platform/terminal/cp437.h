// The PC character set (code page 437) and Unicode, both ways.
#pragma once

#include <cstdint>

// The character a PC screen shows for `byte`: 00h shows as a blank, 01h-1Fh
// and 7Fh as the PC's graphic symbols, 80h-FFh as code page 437.
char32_t cp437_to_unicode(std::uint8_t byte);

// The code page 437 byte showing `ch`, or -1 when it has none. ASCII maps to
// itself; the symbols of 01h-1Fh and 7Fh map back to those bytes.
int unicode_to_cp437(char32_t ch);

// A plain ASCII stand-in for `byte`, for terminals that cannot show Unicode:
// box drawing as + - = |, arrows and symbols as the nearest ASCII mark.
char cp437_to_ascii(std::uint8_t byte);

// The VT100 line-drawing character (the key of terminfo's acsc: l k m j
// corners, q x lines, t u w v tees, n the cross) that stands in for a box
// drawing byte B3h-DAh, double lines drawn as single ones; 0 for any other
// byte.
char cp437_to_line_drawing(std::uint8_t byte);

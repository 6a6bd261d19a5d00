// Code page 437 tables.
#include "platform/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// 00h-1Fh (00h as a blank) and 7Fh.
constexpr char32_t kLow[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};
constexpr char32_t kDelete = U'\u2302';

// 80h-FFh.
constexpr char32_t kHigh[128] = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',  // 88
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',  // 98
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // A8
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',  // B8
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',  // C8
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',  // D8
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',  // E8
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',  // F8
};

// Every non-ASCII character of the table with its byte, sorted by character.
using Entry = std::pair<char32_t, std::uint8_t>;
// Joins the three forward tables into one of 160 entries: 31 low symbols, 7Fh and the 128 high
// bytes.
std::array<Entry, 31 + 1 + 128> build_reverse() {
  std::array<Entry, 31 + 1 + 128> table{};
  std::size_t n = 0;
  // Byte 00h is left out: its blank is the ASCII space, which unicode_to_cp437 answers itself, and
  // one more entry would overrun the array.
  for (int b = 1; b < 32; ++b) table[n++] = {kLow[b], static_cast<std::uint8_t>(b)};
  table[n++] = {kDelete, 0x7F};
  for (int b = 0; b < 128; ++b) table[n++] = {kHigh[b], static_cast<std::uint8_t>(0x80 + b)};
  // Pairs sort by character first, the order that the binary search in unicode_to_cp437 relies on.
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte < 0x7F) return byte;
  if (byte == 0x7F) return kDelete;
  // Only 80h-FFh gets here, so the index stays within 0 to 127: 82h reads kHigh[2], U+00E9.
  return kHigh[byte - 0x80];
}

// Control characters are not in the table, so U+0007 gives -1, while the bullet U+2022 gives 07h,
// the byte that shows it.
int unicode_to_cp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
  // Built and sorted on the first call that needs it, then kept for later ones.
  static const auto reverse = build_reverse();
  // Byte 0 is the smallest second member, so the search stops at the entry for ch itself when
  // there is one, whatever its byte, and otherwise at the next larger character or the end.
  auto it = std::lower_bound(reverse.begin(), reverse.end(), Entry{ch, 0});
  if (it != reverse.end() && it->first == ch) return it->second;
  return -1;
}

char cp437_to_ascii(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  // FFh is the no-break space, so it shows as a blank just as 00h does.
  if (byte == 0 || byte == 0xFF) return ' ';
  switch (byte) {
    case 0x10: return '>';
    case 0x11: return '<';
    case 0x18: case 0x1E: return '^';
    case 0x19: case 0x1F: return 'v';
    case 0x1A: return '>';
    case 0x1B: return '<';
    case 0x04: case 0x07: case 0xF9: case 0xFA: return '*';
    case 0xB3: case 0xBA: return '|';
    case 0xC4: return '-';
    case 0xCD: return '=';
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: return '#';
    default: break;
  }
  // This test must follow the switch, which has already taken the straight lines BAh, C4h and CDh
  // out of the range. C9h, a corner, gives +, while an accented letter such as 82h falls through
  // to the question mark.
  if (byte > 0xB3 && byte < 0xDB) return '+';  // corners and joins
  return '?';
}

char cp437_to_line_drawing(std::uint8_t byte) {
  // B3h to DAh in order: single, double and mixed lines alike.
  static constexpr char kLines[] = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
  // The check keeps the index below within the 40 letters, 0 for B3h to 39 for DAh.
  if (byte < 0xB3 || byte > 0xDA) return 0;
  // C9h, a double corner, reads index 22 and DAh, its single form, index 39; both give l.
  return kLines[byte - 0xB3];
}

// PC attributes as terminal colours and video attributes.
#include "platform/terminal/terminal_style.h"

namespace {
// Blue and red, cyan and brown trade places between the PC and ANSI orders.
constexpr int kPcToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
// The PC's own colour values. Direct-colour terminal types still send the
// numbers below 8, 16 or 256 (as the type has it) as palette colours, so
// black and blue, which alone have neither red nor green, carry a green of
// 1, too little to see, to reach every such terminal as RGB.
constexpr int kPcRgb[16] = {0x000100, 0x0001AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int kDirectColours = 1 << 24;
}  // namespace

ColourDepth colour_depth(int colours, bool rgb) {
  if (colours >= kDirectColours || (rgb && colours >= 8)) return ColourDepth::direct;
  if (colours >= 16) return ColourDepth::sixteen;
  if (colours >= 8) return ColourDepth::eight;
  return ColourDepth::none;
}

bool colour_refused(const char* value) { return value != nullptr && *value != '\0'; }

int ansi_colour(int pc_colour) { return kPcToAnsi[pc_colour & 0x0F]; }

int rgb_colour(int pc_colour) { return kPcRgb[pc_colour & 0x0F]; }

TerminalStyle terminal_style(std::uint8_t attribute, ColourDepth depth) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  TerminalStyle style;
  style.blink = (attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::direct:
      style.foreground = rgb_colour(fg);
      style.background = rgb_colour(bg);
      break;
    case ColourDepth::sixteen:
      style.foreground = ansi_colour(fg);
      style.background = ansi_colour(bg);
      break;
    case ColourDepth::eight:
      style.foreground = ansi_colour(fg & 0x07);
      style.background = ansi_colour(bg);
      style.bold = fg >= 8;
      break;
    case ColourDepth::none:
      style.foreground = style.background = -1;
      style.reverse = bg != 0;
      style.bold = fg >= 8;
      style.hidden = fg == bg;
      break;
  }
  return style;
}

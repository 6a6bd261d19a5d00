// PC attributes as terminal colours and video attributes.
#include "platform/terminal/terminal_style.h"

namespace {
// Blue and red, cyan and brown trade places between the PC and ANSI orders.
constexpr int kPcToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
}  // namespace

ColourDepth colour_depth(int colours) {
  if (colours >= 16) return ColourDepth::sixteen;
  if (colours >= 8) return ColourDepth::eight;
  return ColourDepth::none;
}

bool colour_refused(const char* value) { return value != nullptr && *value != '\0'; }

int ansi_colour(int pc_colour) { return kPcToAnsi[pc_colour & 0x0F]; }

TerminalStyle terminal_style(std::uint8_t attribute, ColourDepth depth) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  TerminalStyle style;
  style.blink = (attribute & 0x80) != 0;
  switch (depth) {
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

// How a PC text attribute looks on a terminal with a given number of colours.
#pragma once

#include <cstdint>

// `direct`: the terminal takes colours as 0xRRGGBB values, not as palette
// numbers.
enum class ColourDepth { none, eight, sixteen, direct };

// The depth for a terminal with `colours` colours (0 without colour);
// `rgb` when its type says it takes colours as RGB values. Either that or
// 2^24 colours is direct colour.
ColourDepth colour_depth(int colours, bool rgb = false);
// Whether the environment's NO_COLOR (`value`, nullptr when unset) asks
// for no colour: any value but the empty one does.
bool colour_refused(const char* value);

struct TerminalStyle {
  // Terminal colour numbers: ANSI order, or 0xRRGGBB with direct colour;
  // unused without colour.
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;  // monochrome: a non-black background
  bool hidden = false;   // monochrome: foreground equal to background
};

// The PC attribute is background * 16 + foreground (PC colour order: 0 black,
// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15
// bright forms), bit 7 blink.
TerminalStyle terminal_style(std::uint8_t attribute, ColourDepth depth);

// The terminal (ANSI) colour number of PC colour 0-15.
int ansi_colour(int pc_colour);
// PC colour 0-15 as a direct colour's 0xRRGGBB.
int rgb_colour(int pc_colour);

// What a terminal must offer and how much of the screen it shows: the
// least size, the capabilities a terminal type needs, the colour depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/terminal/shown_area.h"
#include "platform/terminal/terminal_database.h"
#include "platform/terminal/terminal_style.h"

namespace {

TEST(ShownArea, RowsAndColumnsOfTheCellBufferForEachTerminalSize) {
  struct Case {
    int rows, columns;
    int shown_rows, shown_columns;  // 0 x 0: the size notice
  };
  const Case cases[] = {
      {25, 80, 25, 80}, {24, 80, 24, 80}, {24, 79, 24, 79}, {25, 79, 25, 79}, {60, 200, 25, 80},
      {23, 79, 0, 0},   {24, 78, 0, 0},   {20, 60, 0, 0},   {23, 200, 0, 0},  {100, 78, 0, 0},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ShownArea area = shown_area(c.rows, c.columns);
    EXPECT_EQ(area.rows, c.shown_rows) << c.columns << " x " << c.rows;
    EXPECT_EQ(area.columns, c.shown_columns) << c.columns << " x " << c.rows;
    EXPECT_EQ(area.fits(), c.shown_rows > 0) << c.columns << " x " << c.rows;
  }
  ShownArea least = shown_area(24, 79);
  EXPECT_TRUE(least.contains(23, 78));
  EXPECT_FALSE(least.contains(24, 0));
  EXPECT_FALSE(least.contains(0, 79));
  EXPECT_FALSE(least.contains(-1, 0));
}

TEST(TerminalAbilities, WhatIsMissingIsNamed) {
  struct Case {
    TerminalAbilities abilities;
    std::string missing;
  };
  const Case cases[] = {
      {{true, true, false, false}, ""},
      {{false, false, false, false}, "no cursor addressing (cup), no screen clearing (clear)"},
      {{true, false, false, false}, "no screen clearing (clear)"},
      {{false, true, false, false}, "no cursor addressing (cup)"},
      {{true, true, true, false}, "hard-copy (hc)"},
      {{true, true, false, true}, "generic (gn)"},
      {{false, false, true, true}, "hard-copy (hc), generic (gn), no cursor addressing (cup), no screen clearing (clear)"},
  };
  for (const Case& c : cases) EXPECT_EQ(missing_abilities(c.abilities), c.missing);
}

TEST(TerminalAbilities, TerminalTypesFromTheDatabase) {
  std::string error;
  EXPECT_TRUE(terminal_type_known("xterm", error)) << error;
  EXPECT_TRUE(terminal_type_known("vt100", error)) << error;
  EXPECT_TRUE(terminal_type_known("linux", error)) << error;
  EXPECT_FALSE(terminal_type_known("dumb", error));
  EXPECT_EQ(error, "terminal type 'dumb' cannot draw the screen: no cursor addressing (cup), no screen clearing (clear)");
  // A printer's entry (from the fuller database, when installed).
  if (!terminal_type_known("lpr", error) && error.rfind("unknown", 0) != 0) {
    EXPECT_EQ(error,
              "terminal type 'lpr' cannot draw the screen: hard-copy (hc), no cursor addressing (cup), no screen "
              "clearing (clear)");
  }
  EXPECT_FALSE(terminal_type_known("qel-no-such-terminal", error));
  EXPECT_EQ(error, "TERM=qel-no-such-terminal is not a terminal type this system knows");
  EXPECT_FALSE(terminal_type_known("../xterm", error));
  EXPECT_EQ(error, "TERM=../xterm is not a terminal type this system knows");
  // A control character in the name is not passed on to the terminal.
  EXPECT_FALSE(terminal_type_known("no\033[2Jsuch", error));
  EXPECT_EQ(error, "TERM=no?[2Jsuch is not a terminal type this system knows");
  // The generic entry that the small database holds too.
  if (!terminal_type_known("unknown", error)) {
    EXPECT_EQ(error, "TERM=unknown is a generic type");
  }
}

TEST(TerminalAbilities, LineDrawingLettersOfTheTerminal) {
  const std::string vt100 = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  for (char key : std::string("lqkxmjwvtun")) EXPECT_TRUE(line_drawing_offers(vt100, key)) << key;
  // Only the first of each pair is a letter the terminal offers.
  const std::string partial = "lxqk";
  EXPECT_TRUE(line_drawing_offers(partial, 'l'));
  EXPECT_TRUE(line_drawing_offers(partial, 'q'));
  EXPECT_FALSE(line_drawing_offers(partial, 'x'));
  EXPECT_FALSE(line_drawing_offers(partial, 'k'));
  EXPECT_FALSE(line_drawing_offers("", 'q'));
  EXPECT_FALSE(line_drawing_offers("q", 'q'));  // a letter without its character
}

TEST(ColourDepth, FromTheTerminalUnlessNoColourIsAsked) {
  EXPECT_EQ(colour_depth(0), ColourDepth::none);
  EXPECT_EQ(colour_depth(2), ColourDepth::none);
  EXPECT_EQ(colour_depth(8), ColourDepth::eight);
  EXPECT_EQ(colour_depth(16), ColourDepth::sixteen);
  EXPECT_EQ(colour_depth(256), ColourDepth::sixteen);
  // Direct colour: 2^24 colours, or a type that says it takes RGB.
  EXPECT_EQ(colour_depth(1 << 24), ColourDepth::direct);
  EXPECT_EQ(colour_depth(256, true), ColourDepth::direct);
  EXPECT_EQ(colour_depth(8, true), ColourDepth::direct);
  EXPECT_EQ(colour_depth(0, true), ColourDepth::none);
  EXPECT_FALSE(colour_refused(nullptr));
  EXPECT_FALSE(colour_refused(""));
  EXPECT_TRUE(colour_refused("1"));
  EXPECT_TRUE(colour_refused("0"));  // any value at all
}

TEST(TerminalStyle, DirectColourSendsEveryPcColourAsRgb) {
  // The PC's own values, 0xRRGGBB.
  const int pc[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  auto channel = [](int rgb, int shift) { return (rgb >> shift) & 0xFF; };
  for (int colour = 0; colour < 16; ++colour) {
    auto attribute = static_cast<std::uint8_t>(0x80 | (colour & 7) << 4 | colour);
    TerminalStyle s = terminal_style(attribute, ColourDepth::direct);
    EXPECT_TRUE(s.blink);
    EXPECT_FALSE(s.bold || s.reverse || s.hidden) << colour;
    for (int value : {s.foreground, s.background}) {
      // Below 256 a direct-colour type may still send a palette number.
      EXPECT_GE(value, 256) << colour;
      EXPECT_LT(value, 1 << 24) << colour;
    }
    for (int shift : {0, 8, 16}) {
      EXPECT_NEAR(channel(s.foreground, shift), channel(pc[colour], shift), 1) << colour;
      EXPECT_NEAR(channel(s.background, shift), channel(pc[colour & 7], shift), 1) << colour;
    }
  }
}

}  // namespace

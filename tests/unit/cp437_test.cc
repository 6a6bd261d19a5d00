// The PC character set as Unicode and back, and PC attributes as terminal
// styles.
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal_style.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u32string to_unicode(std::initializer_list<std::uint8_t> bytes) {
  std::u32string text;
  for (auto b : bytes) text += cp437_to_unicode(b);
  return text;
}

TEST(Cp437, BoxSetEnterSymbolAndDiamond) {
  EXPECT_EQ(to_unicode({0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCB, 0xCA, 0xCC, 0xB9, 0xCE}), U"╔╗╚╝═║╦╩╠╣╬");
  EXPECT_EQ(to_unicode({0x11, 0xC4, 0xD9}), U"◄─┘");
  EXPECT_EQ(cp437_to_unicode(0x04), U'♦');
  EXPECT_EQ(to_unicode({0x00, 0x01, 0x1F, 0x41, 0x7F, 0x80, 0xE3, 0xFF}), U" ☺▼A⌂Çπ\u00A0");
}

TEST(Cp437, LinesAsTheTerminalsLineDrawingSet) {
  // The frame and grid (double lines) and the Enter symbol's single corner.
  std::string frame;
  for (std::uint8_t b : {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC, 0xCB, 0xCA, 0xCC, 0xB9, 0xCE})
    frame += cp437_to_line_drawing(b);
  EXPECT_EQ(frame, "lqkxmjwvtun");
  std::string single;
  for (std::uint8_t b : {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9, 0xC2, 0xC1, 0xC3, 0xB4, 0xC5}) single += cp437_to_line_drawing(b);
  EXPECT_EQ(single, "lqkxmjwvtun");
  // Mixed single and double: the shape is kept.
  EXPECT_EQ(cp437_to_line_drawing(0xD5), 'l');  // ╒
  EXPECT_EQ(cp437_to_line_drawing(0xB6), 'u');  // ╢
  EXPECT_EQ(cp437_to_line_drawing(0xD1), 'w');  // ╤
  EXPECT_EQ(cp437_to_line_drawing(0xD0), 'v');  // ╨
  EXPECT_EQ(cp437_to_line_drawing(0xD8), 'n');  // ╪
  EXPECT_EQ(cp437_to_line_drawing(0xC7), 't');  // ╟
  // Everything else keeps its ASCII stand-in.
  for (std::uint8_t b : {0x00, 0x11, 0x41, 0xB0, 0xB2, 0xDB, 0xDF, 0xE3, 0xFF}) EXPECT_EQ(cp437_to_line_drawing(b), 0) << int(b);
}

TEST(Cp437, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(unicode_to_cp437(U'€'), -1);
  EXPECT_EQ(unicode_to_cp437(U'é'), 0x82);
}

TEST(Cp437, AsciiStandIns) {
  std::string frame;
  for (std::uint8_t b : {0xC9, 0xCD, 0xBB, 0xBA, 0xC4, 0xB3, 0xD9, 0x11, 0x41, 0x00})
    frame += cp437_to_ascii(b);
  EXPECT_EQ(frame, "+=+|-|+<A ");
}

TEST(TerminalStyle, PcAttributesByColourDepth) {
  // Yellow on blue: PC 14 and 1 are ANSI 11 and 4.
  TerminalStyle s = terminal_style(0x1E, ColourDepth::sixteen);
  EXPECT_EQ(s.foreground, 11);
  EXPECT_EQ(s.background, 4);
  EXPECT_FALSE(s.bold || s.blink);
  // Eight colours: bright as bold; brown (6) is ANSI yellow (3).
  s = terminal_style(0x1E, ColourDepth::eight);
  EXPECT_EQ(s.foreground, 3);
  EXPECT_TRUE(s.bold);
  // Bit 7 blinks and leaves the background's low three bits.
  s = terminal_style(0xC3, ColourDepth::sixteen);
  EXPECT_TRUE(s.blink);
  EXPECT_EQ(s.background, 1);  // PC red
  EXPECT_EQ(s.foreground, 6);  // PC cyan
  // Monochrome: a coloured background reverses, bright is bold, 0 on 0 hides.
  s = terminal_style(0x70, ColourDepth::none);
  EXPECT_TRUE(s.reverse);
  EXPECT_FALSE(s.hidden);
  s = terminal_style(0x0F, ColourDepth::none);
  EXPECT_TRUE(s.bold);
  EXPECT_FALSE(s.reverse);
  EXPECT_TRUE(terminal_style(0x00, ColourDepth::none).hidden);
  EXPECT_FALSE(terminal_style(0x07, ColourDepth::none).hidden);
}

}  // namespace

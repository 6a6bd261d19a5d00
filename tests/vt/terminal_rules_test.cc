// The model against what the terminal (tmux 3.3a) does when a program
// switches screens, leaves a wrap pending at the last column or writes over
// half of a wide character.
#include "vt/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {
ScreenModel fed(const std::string& bytes) {
  ScreenModel m(25, 80);
  m.set_terminal(ScreenModel::Terminal::tmux, true);
  m.feed(bytes.data(), bytes.size());
  return m;
}

ScreenModel::Colour basic(int n) { return {ScreenModel::Colour::basic, static_cast<std::uint8_t>(n), 0, 0}; }
}  // namespace

TEST(AlternateScreen, LeavingWith1049RestoresThePositionAnd47sPen) {
  // Every way in keeps the pen; only 1049 keeps the position, and 1049 on
  // the way out restores both.
  ScreenModel m = fed("\x1b[31m\x1b[1;5H\x1b[?1049h\x1b[32m\x1b[9;9H\x1b[?47l\x1b[?47h\x1b[?1049lX");
  EXPECT_FALSE(m.alternate_screen());
  EXPECT_EQ(m.cell(0, 4).ch, U'X');
  EXPECT_TRUE(m.cell(0, 4).pen.fg == basic(2));
}

TEST(AlternateScreen, WithoutASavedPositionLeavingWith1049LeavesTheCursor) {
  ScreenModel m = fed("\x1b[?47h\x1b[5;7H\x1b[?1049l");
  int row, col;
  m.cursor(row, col);
  EXPECT_FALSE(m.alternate_screen());
  EXPECT_EQ(row, 4);
  EXPECT_EQ(col, 6);
}

TEST(AlternateScreen, LeavingKeepsTheCharacterSetsAndShift) {
  // Line drawing designated and shifted in on the alternate screen is still
  // in use on the normal one.
  ScreenModel m = fed("\x1b[?1049h\x1b)0\x0e\x1b[?1049lq");
  EXPECT_TRUE(m.g1_graphics());
  EXPECT_TRUE(m.shifted_out());
  int row, col;
  m.cursor(row, col);
  EXPECT_TRUE(m.cell(row, col - 1).pen.flags & ScreenModel::line_drawing);
}

TEST(AlternateScreen, IsClearedWithTheDefaultBackground) {
  for (const char* mode : {"47", "1047", "1049"}) {
    ScreenModel m = fed(std::string("\x1b[44m\x1b[?") + mode + "h");
    ASSERT_TRUE(m.alternate_screen()) << mode;
    EXPECT_TRUE(m.cell(3, 3).pen.bg == ScreenModel::Colour{}) << mode;
  }
}

TEST(PendingWrap, SurvivesWhatLeavesTheCursorWhereItIs) {
  for (const char* then : {"\x1b[g", "\x1b[3g", "\x1b[S", "\x1b[T", "\x1b[s", "\x1b[?47h", "\x1b[31m", "\x1b" "7", "\x1bH"}) {
    ScreenModel m = fed(std::string("\x1b[2;75Hiiiiii") + then);
    EXPECT_TRUE(m.wrap_pending()) << then + 1;
  }
  for (const char* then : {"\x1b[?1049h", "\x1b[A", "\x1b[5G", "\r", "\b"}) {
    ScreenModel m = fed(std::string("\x1b[2;75Hiiiiii") + then);
    EXPECT_FALSE(m.wrap_pending()) << then + 1;
  }
}

TEST(PendingWrap, IsRepaintedOverACellErasedSince) {
  // The row scrolled away from under the waiting cursor: the repaint still
  // leaves the wrap pending, so the next character goes on the next row.
  for (const char* then : {"\x1b[S", "\x1b[T"}) {
    std::string bytes = std::string("\x1b[44m\x1b[23;75Hiiiiii") + then;
    ScreenModel m = fed(bytes);
    ASSERT_TRUE(m.wrap_pending());
    ScreenModel b = fed(m.repaint() + "Z");
    ScreenModel expected = fed(bytes + "Z");
    EXPECT_EQ(b.row_text(23), expected.row_text(23)) << then + 1;
    EXPECT_EQ(b.row_text(22), expected.row_text(22)) << then + 1;
    EXPECT_TRUE(b.cell(22, 79).pen.bg == m.cell(22, 79).pen.bg) << then + 1;
  }
}

TEST(WideCharacter, HalfLeftOverIsABlankOfTheDefaultColours) {
  // 日 in blue on columns 2-3; one half overwritten, the other erased by
  // the write, on either side.
  for (const char* over : {"\x1b[1;3HX", "\x1b[1;4HX"}) {
    ScreenModel m = fed(std::string("\x1b[44m\x1b[1;3H\xe6\x97\xa5\x1b[0m") + over);
    int other = over[4] == '3' ? 3 : 2;
    EXPECT_TRUE(m.cell(0, other) == ScreenModel::Cell{}) << over + 1;
    EXPECT_EQ(m.row_text(0), other == 3 ? "  X" : "   X") << over + 1;
  }
}

TEST(PendingWrap, UnderTmuxSurvivesLineFeedsIndexTabsAndRowMoves) {
  // tmux's cursor stays past the last column: the next character goes to
  // the start of the row below the one moved to.
  for (const char* then : {"\n", "\x1b" "D", "\x1bM", "\t", "\x1b[9d"}) {
    ScreenModel m = fed(std::string("\x1b[5;75Hiiiiii") + then);
    EXPECT_TRUE(m.wrap_pending()) << then;
    int row, col;
    m.cursor(row, col);
    m.feed("Z", 1);
    int after_row, after_col;
    m.cursor(after_row, after_col);
    EXPECT_EQ(m.cell(row + 1, 0).ch, U'Z') << then;
    EXPECT_EQ(after_col, 1) << then;
  }
}

// The model against what the terminal (tmux 3.3a) does when a program
// switches screens, leaves a wrap pending at the last column or writes over
// half of a wide character.
#include "vt/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

namespace {
ScreenModel fed_as(ScreenModel::Terminal terminal, const std::string& bytes, int rows = 25, int cols = 80) {
  ScreenModel m(rows, cols);
  m.set_terminal(terminal, true);
  m.feed(bytes.data(), bytes.size());
  return m;
}

struct Shown {
  const char* bytes;
  int row;
  std::string text;  // the row, trailing blanks dropped
  int cursor_row, cursor_col;
};

void expect_shown(ScreenModel::Terminal terminal, const Shown& c) {
  ScreenModel m = fed_as(terminal, c.bytes);
  EXPECT_EQ(m.row_text(c.row), c.text) << c.bytes;
  int row, col;
  m.cursor(row, col);
  EXPECT_EQ(row, c.cursor_row) << c.bytes;
  EXPECT_EQ(col, c.cursor_col) << c.bytes;
}
}  // namespace

TEST(TmuxRules, RepeatsInsertionsMarksAndTheRegionAsTmuxDoes) {
  const Shown cases[] = {
      // A repeat after a repeat repeats nothing.
      {"+\x1b[0b\x1b[10b", 0, "++", 0, 2},
      // An insertion reaching the end of the line moves nothing; at the
      // last column it blanks that cell.
      {"\x1b#8\r\x1b[81@", 0, std::string(80, 'E'), 0, 0},
      {"\x1b#8\x1b[1;20H\x1b[300@", 0, std::string(80, 'E'), 0, 19},
      {"\x1b#8\x1b[1;80H\x1b[5@", 0, std::string(79, 'E'), 0, 79},
      // A mark joins the cell left of the cursor, whatever came between;
      // on a blank it makes a space; at the first column it is dropped.
      {"\xcf\x80\x1b)B\xcc\x81", 0, "\xcf\x80\xcc\x81", 0, 1},
      {"\x1b[1;79H\xcc\x81", 0, std::string(77, ' ') + " \xcc\x81", 0, 78},
      {"\xcc\x81" "a", 0, "a", 0, 1},
      // DECSTBM in origin mode takes the cursor to the screen's corner.
      {"\x1b[?6h\x1b[12;13r>", 0, ">", 0, 1},
  };
  for (const Shown& c : cases) expect_shown(ScreenModel::Terminal::tmux, c);
}

TEST(TmuxRules, ARowAWrapScrollsInTakesTheDefaultBackground) {
  ScreenModel m = fed("\x1b[105m\x1b[25;80HWX]&\x1b[25;40HZ");
  EXPECT_TRUE(m.cell(24, 1).pen.bg == basic(13));  // ]
  EXPECT_TRUE(m.cell(24, 10).pen.bg == ScreenModel::Colour{});
  EXPECT_TRUE(m.cell(23, 10).pen.bg == ScreenModel::Colour{});
  // A line feed's row takes the pen's, as it does everywhere.
  ScreenModel lf = fed("\x1b[105m\x1b[25;1H\n");
  EXPECT_TRUE(lf.cell(24, 10).pen.bg == basic(13));
}

TEST(XtermRules, RepeatsWrapAndDECSTBMHomesToTheRegion) {
  const Shown cases[] = {
      {"+\x1b[0b\x1b[10b", 0, "++", 0, 2},
      {"\x1b[3;75Hs\x1b[20b", 3, std::string(15, 's'), 3, 15},
      {"\x1b[?6h\x1b[12;13r>", 11, ">", 11, 1},
  };
  for (const Shown& c : cases) expect_shown(ScreenModel::Terminal::xterm, c);
}

TEST(SavedCursor, InOriginModeComesBackAboveARegionSetSince) {
  for (auto terminal : {ScreenModel::Terminal::xterm, ScreenModel::Terminal::tmux}) {
    ScreenModel m = fed_as(terminal, "\x1b[?6h\x1b" "7\x1b[12;14r\x1b" "8");
    int row, col;
    m.cursor(row, col);
    EXPECT_EQ(row, 0);
    // The repaint puts it back there, in origin mode.
    ScreenModel b = fed_as(terminal, m.repaint());
    b.cursor(row, col);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(b.modes().origin);
  }
}

TEST(XtermRules, ScreensMarksInsertionsAndErasedColours) {
  using T = ScreenModel::Terminal;
  // 47 switches without clearing, so the alternate screen keeps what it
  // showed; 1047 clears it on the way out.
  ScreenModel m = fed_as(T::xterm, "\x1b[?47hALT\x1b[?47l\x1b[106m\x1b[?47h");
  EXPECT_EQ(m.row_text(0), "ALT");
  EXPECT_TRUE(m.cell(5, 5).pen.bg == ScreenModel::Colour{});
  m = fed_as(T::xterm, "\x1b[?1047hALT\x1b[?1047l\x1b[?47h");
  EXPECT_EQ(m.row_text(0), "");
  // A reset leaves the alternate screen as it is, and its saved cursor.
  m = fed_as(T::xterm, "\x1b[?47h\x1b[3;4HA\x1b" "7\x1b[?47l\x1b" "c\x1b[?47h\x1b" "8B");
  EXPECT_EQ(m.row_text(2), "   AB");
  // An erased cell keeps the pen's foreground too; an inserted one is a
  // space.
  m = fed_as(T::xterm, "\x1b[90;43m\x1b[5;1H\x1b[10X\x1b[2@");
  EXPECT_TRUE(m.cell(4, 5).pen.fg == basic(8));
  EXPECT_EQ(m.cell(4, 0).ch, U' ');
  // A mark joins the cell last written, whatever came since.
  m = fed_as(T::xterm, "\xcf\x80\x1b)B\x1b[5;5H\xcc\x81");
  EXPECT_EQ(m.row_text(0), "\xcf\x80\xcc\x81");
}

TEST(XtermRules, AWrapIsLeftPendingWithoutAutowrapAndDECALNDropsThePen) {
  using T = ScreenModel::Terminal;
  // Written at the last column with autowrap off, the next character after
  // autowrap is back goes to the next row.
  ScreenModel m = fed_as(T::xterm, "\x1b[?7l\x1b[2;80H\xc3\x8e\x1b[?7hC");
  EXPECT_EQ(m.cell(2, 0).ch, U'C');
  // DECALN leaves origin mode and the pen's attributes.
  m = fed_as(T::xterm, "\x1b[1;3;44m\x1b[?6h\x1b#8x");
  EXPECT_FALSE(m.modes().origin);
  EXPECT_EQ(m.cell(0, 0).pen.flags, 0);
  EXPECT_TRUE(m.cell(0, 0).pen.bg == basic(4));
  // In xterm itself a bold pen erases in its bright colour.
  ScreenModel x(25, 80);
  x.set_terminal(T::xterm, true, true);
  std::string bytes = "\x1b[1;31m\x1b[5X";
  x.feed(bytes.data(), bytes.size());
  EXPECT_TRUE(x.cell(0, 0).pen.fg == basic(9));
}

// xterm itself takes a parameter with sub-parameters as 30, but looks for
// them by the parameter's place among the main ones: after the first such
// parameter the others are read as parameters of their own, or passed over
// where a later main parameter has sub-parameters.
TEST(XtermRules, SubParametersAreFoundByThePlaceAmongTheMainOnes) {
  using T = ScreenModel::Terminal;
  using M = ScreenModel;
  const int underline = 1 << M::underline_shift;
  struct Case {
    const char* sgr;
    int flags;
    bool black;
  };
  const Case cases[] = {
      {"4:3", 0, true},
      {"4:1;4:3", underline | M::italic, true},
      {"31;4:1;4:3", underline | M::italic, true},
      {"4:1;4:3;9:1", M::strike | M::bold, true},
      {"4:1;4:3;4:2;4:5", underline | M::dim | M::blink, true},
      {"38:5:100;4:3", underline | M::italic, false},
  };
  for (const Case& c : cases) {
    ScreenModel x(25, 80);
    x.set_terminal(T::xterm, true, true);
    std::string bytes = std::string("\x1b[") + c.sgr + "mA";
    x.feed(bytes.data(), bytes.size());
    EXPECT_EQ(x.cell(0, 0).pen.flags, c.flags) << c.sgr;
    EXPECT_EQ(x.cell(0, 0).pen.fg == basic(0), c.black) << c.sgr;
  }
}

// xterm counts the cells an erase leaves short of a line's end as written,
// and keeps the cells of a line IL or DL brings in apart from erased ones
// until their screen is shown again; an IL at the top row and a DL at the
// top of the region are scrolls, whose lines come in erased.
TEST(XtermRules, ErasesShortOfTheEndAndNewLinesAreKeptApart) {
  using T = ScreenModel::Terminal;
  struct Case {
    const char* bytes;
    int row, col;
    char32_t ch;
    bool empty;
  };
  const Case cases[] = {
      {"A\x1b[5;10H\x1b[3X", 4, 10, U' ', false},
      {"A\x1b[5;78H\x1b[9X", 4, 79, 0, false},
      {"A\x1b[6;5H\x1b[1K", 5, 0, U' ', false},
      {"A\x1b[6;80H\x1b[1K", 5, 0, 0, false},
      {"A\x1b[6;5H\x1b[K", 5, 6, 0, false},
      {"A\x1b[30m\x1b[8H\x1b[L", 7, 3, 0, true},
      {"A\x1b[30m\x1b[8H\x1b[M", 24, 3, 0, true},
      {"A\x1b[H\x1b[L", 0, 3, 0, false},
      {"A\x1b[5;10r\x1b[5H\x1b[M", 9, 3, 0, false},
      {"A\x1b[25H\n", 24, 3, 0, false},
      {"A\x1b[8H\x1b[L\x1b[?47h\x1b[?47l", 7, 3, 0, false},
  };
  for (const Case& c : cases) {
    ScreenModel m = fed_as(T::xterm, c.bytes);
    EXPECT_EQ(m.cell(c.row, c.col).ch, c.ch) << c.bytes;
    EXPECT_EQ(m.cell(c.row, c.col).empty, c.empty) << c.bytes;
    // Under tmux an erase is an erase.
    EXPECT_FALSE(fed_as(T::tmux, c.bytes).cell(c.row, c.col).empty) << c.bytes;
  }
}

// xterm itself keeps the bright colour a bold pen showed when DECALN drops
// the bold, until the foreground is worked out again.
TEST(XtermRules, DECALNKeepsABoldPensBrightColour) {
  struct Case {
    const char* after;
    int fg;
  };
  const Case cases[] = {{"A", 9}, {"\x1b[1K", 9}, {"\x1b[7mA", 9}, {"\x1b[22mA", 1}, {"\x1b" "7\x1b" "8A", 1}};
  for (const Case& c : cases) {
    ScreenModel x(25, 80);
    x.set_terminal(ScreenModel::Terminal::xterm, true, true);
    std::string bytes = std::string("\x1b[31;1m\x1b#8") + c.after;
    x.feed(bytes.data(), bytes.size());
    EXPECT_TRUE(x.cell(0, 0).pen.fg == basic(c.fg)) << c.after;
  }
}

// xterm without autowrap writes a wide character that does not fit over
// the wide one just before it in the same run of text, and drops it after a
// narrow one or in a run of its own.
TEST(XtermRules, AWideCharacterThatDoesNotFitTakesThePlaceOfTheOneBefore) {
  struct Case {
    const char* text;
    int col;
    const char* row;  // the row's text from column 75
  };
  const Case cases[] = {
      {"ab\xe3\x81\x82\xf0\x9f\x99\x83Z", 75, "ab\xf0\x9f\x99\x83Z"},
      {"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88", 75, "\xe3\x81\x82\xe3\x81\x88"},
      {"\xe3\x81\x82\xe3\x81\x84", 78, "   \xe3\x81\x84"},
      {"\xc3\xa9\xe3\x81\x82\xc3\xbc", 78, "   \xc3\xa9\xc3\xbc"},
      {"ab\xe3\x81\x82\x1b[m\xf0\x9f\x99\x83Z", 75, "ab\xe3\x81\x82Z"},
  };
  for (const Case& c : cases) {
    ScreenModel m = fed_as(ScreenModel::Terminal::xterm,
                           "\x1b[?7l\x1b[1;" + std::to_string(c.col + 1) + "H" + c.text);
    EXPECT_EQ(m.row_text(0).substr(75), c.row) << c.text;
  }
}

// xterm gathers scrolls until it has read all it has: an erase in a row the
// scrolls will draw again counts no cell as written, and an IL next to a
// reverse scroll is gathered with it (its line erased, not new); drawn once
// the read ends, or when another row is written, or with smooth scrolling.
TEST(XtermRules, ScrollsGatheredUntilTheReadEnds) {
  using T = ScreenModel::Terminal;
  struct Case {
    std::vector<std::string> reads;
    int row, col;
    char32_t ch;
    bool empty;
  };
  const Case cases[] = {
      {{"A\x1b[25H\n\x1b[25;5H\x1b[3X"}, 24, 5, 0, false},
      {{"A\x1b[25H\n", "\x1b[25;5H\x1b[3X"}, 24, 5, U' ', false},
      {{"A\x1b[25H\n\x1b[10;5H\x1b[3X"}, 9, 5, U' ', false},
      {{"A\x1b[25H\n\x1b[24;5H\x1b[3X"}, 23, 5, 0, false},
      {{"A\x1b[H\x1bM\x1b[2H\x1b[L"}, 1, 5, 0, false},
      {{"A\x1b[H\x1bM", "\x1b[2H\x1b[L"}, 1, 5, 0, true},
      {{"A\x1b[?4h\x1b[H\x1b[L"}, 0, 5, 0, true},
  };
  for (const Case& c : cases) {
    ScreenModel m(25, 80);
    m.set_terminal(T::xterm, true);
    for (const std::string& bytes : c.reads) m.feed(bytes.data(), bytes.size());
    EXPECT_EQ(m.cell(c.row, c.col).ch, c.ch) << c.reads.back();
    EXPECT_EQ(m.cell(c.row, c.col).empty, c.empty) << c.reads.back();
  }
}

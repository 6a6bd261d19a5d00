// The resident mode's model of the hosted program's screen: its repaint puts
// a second terminal into the very same picture and modes.
#include "vt/screen_model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {
void feed(ScreenModel& m, const std::string& bytes, std::size_t chunk = std::string::npos) {
  for (std::size_t at = 0; at < bytes.size(); at += chunk) m.feed(bytes.data() + at, std::min(chunk, bytes.size() - at));
}

// Plays `a`'s repaint into a fresh terminal model and checks that it ends
// up the same: its own repaint is the same text, cursor and modes alike.
void expect_round_trip(const ScreenModel& a) {
  ScreenModel b(a.rows(), a.cols());
  feed(b, a.repaint());
  EXPECT_EQ(b.repaint(), a.repaint());
  EXPECT_EQ(b.modes(), a.modes());
  EXPECT_EQ(b.alternate_screen(), a.alternate_screen());
  EXPECT_EQ(b.cursor_visible(), a.cursor_visible());
  int ar, ac, br, bc;
  a.cursor(ar, ac);
  b.cursor(br, bc);
  EXPECT_EQ(br, ar);
  EXPECT_EQ(bc, ac);
  EXPECT_EQ(b.wrap_pending(), a.wrap_pending());
  EXPECT_TRUE(b.pen() == a.pen());
  EXPECT_EQ(b.g0_graphics(), a.g0_graphics());
  EXPECT_EQ(b.g1_graphics(), a.g1_graphics());
  EXPECT_EQ(b.shifted_out(), a.shifted_out());
  for (int row = 0; row < a.rows(); ++row) {
    EXPECT_EQ(b.row_text(row), a.row_text(row)) << "row " << row;
    if (!a.row_known(row)) continue;
    for (int col = 0; col < a.cols(); ++col)
      EXPECT_TRUE(b.cell(row, col) == a.cell(row, col)) << "row " << row << " column " << col;
  }
}
}  // namespace

TEST(ScreenModel, RepaintCarriesCellsAttributesColoursAndCursor) {
  ScreenModel m(25, 80);
  feed(m, "\x1b[2J\x1b[H$ ls\r\n\x1b[1;31mred\x1b[0m \x1b[38;5;123mindexed\x1b[48;2;10;20;30m rgb \x1b[0m\r\n"
          "\x1b[4;7munder reverse\x1b[0m \xe6\x97\xa5\xe6\x9c\xac wide \xc3\xa9\r\n\x1b[44m  \x1b[0m\r\n"
          "\x1b[25;75Hcorner\x1b[3;5H\x1b[1;32m");
  EXPECT_EQ(m.row_text(1), "red indexed rgb");
  EXPECT_EQ(m.row_text(2), "under reverse \xe6\x97\xa5\xe6\x9c\xac wide \xc3\xa9");
  std::string paint = m.repaint();
  for (const char* sgr : {";1;31m", ";38;5;123m", ";48;2;10;20;30m", ";4;7m", ";44m"})
    EXPECT_NE(paint.find(sgr), std::string::npos) << sgr;
  EXPECT_NE(paint.find("\x1b[0;1;32m"), paint.npos);  // the pen the program was using, last
  expect_round_trip(m);
}

TEST(ScreenModel, RepaintRestoresTheModes) {
  ScreenModel m(25, 80);
  feed(m, "\x1b[2J\x1b[?1h\x1b=\x1b[?2004h\x1b[?1002h\x1b[?1006h\x1b[3;20r\x1b[?25l\x1b[4h\x1b[10;7Hx");
  const TerminalModes& modes = m.modes();
  EXPECT_TRUE(modes.cursor_keys && modes.keypad && modes.bracketed_paste && modes.insert);
  EXPECT_EQ(modes.mouse, 1002);
  EXPECT_EQ(modes.mouse_encoding, 1006);
  EXPECT_EQ(modes.scroll_top, 3);
  EXPECT_EQ(modes.scroll_bottom, 20);
  EXPECT_FALSE(m.cursor_visible());
  expect_round_trip(m);

  // Turned off again, and a soft reset.
  feed(m, "\x1b[?1l\x1b>\x1b[?2004l\x1b[?1002l\x1b[?1006l\x1b[?25h\x1b[!p");
  EXPECT_EQ(m.modes(), TerminalModes{});
  expect_round_trip(m);
}

TEST(ScreenModel, AlternateScreenIsRepaintedOverTheSavedNormalCursor) {
  ScreenModel m(25, 80);
  feed(m, "\x1b[2J\x1b[H$ less file\r\n");
  feed(m, "\x1b[?1049h\x1b[H\x1b[2Jline one\r\nline two\r\n\x1b[7m(END)\x1b[0m");
  EXPECT_TRUE(m.alternate_screen());
  std::string paint = m.repaint();
  EXPECT_LT(paint.find("\x1b[2;1H"), paint.find("\x1b[?1049h"));  // cursor of the normal screen saved
  expect_round_trip(m);

  ScreenModel b(25, 80);
  feed(b, "\x1b[2J\x1b[H$ less file\r\n");  // what the terminal's normal screen holds
  feed(b, paint);
  feed(m, "\x1b[?1049l");
  feed(b, "\x1b[?1049l");
  EXPECT_EQ(b.repaint(), m.repaint());
}

TEST(ScreenModel, RowsNeverWrittenAreLeftToTheTerminal) {
  ScreenModel m(25, 80);
  m.place_cursor(10, 0);
  feed(m, "$ ");
  // The normal screen's part, after xterm's alternate screen is painted.
  std::string paint = m.repaint();
  paint = paint.substr(paint.find("\x1b[?47l"));
  EXPECT_EQ(paint.find("\x1b[5;1H"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[11;1H$ \x1b[K"), std::string::npos);
  // Scrolling carries what is known with it.
  feed(m, "\r\n\x1b[25;1H\r\n");
  EXPECT_TRUE(m.row_known(9));
  EXPECT_FALSE(m.row_known(8));
  EXPECT_TRUE(m.row_known(24));
}

// Long plain output is passed over down to its last lines; the result must
// be the same as feeding every byte.
TEST(ScreenModel, FastPathOverLongOutputGivesTheSamePicture) {
  std::string numbers;
  for (int i = 1; i <= 3000; ++i) numbers += std::to_string(i) + "\r\n";
  std::string long_lines;
  for (int i = 0; i < 800; ++i) long_lines += std::string(100 + i % 70, static_cast<char>('a' + i % 26)) + "\t|\r\n";
  std::string bare_feeds;
  for (int i = 0; i < 800; ++i) bare_feeds += "x" + std::to_string(i) + "\n";
  struct Case {
    const char* name;
    std::string before, output;
    bool passed_over = true;
  };
  const Case cases[] = {
      {"numbers from the top", "\x1b[2J\x1b[H", numbers},
      {"numbers from mid-screen over old text", "\x1b[2J\x1b[Hold text\r\n\x1b[12;30Hmore old text", numbers},
      {"coloured background", "\x1b[2J\x1b[5;5H\x1b[44;33m", numbers + "tail"},
      {"lines that wrap", "\x1b[2J\x1b[20;1H", long_lines},
      {"line feeds without returns: the column carries on", "\x1b[2J\x1b[H", bare_feeds, false},
      {"returns late in the run", "\x1b[2J\x1b[H", bare_feeds + numbers.substr(0, 3000)},
      {"a sequence after the run", "\x1b[2J", numbers + "\x1b[1;1Hhome\x1b[?1h" + numbers.substr(0, 300)},
  };
  for (const Case& c : cases) {
    ScreenModel fast(25, 80), slow(25, 80);
    feed(fast, c.before);
    feed(slow, c.before);
    feed(fast, c.output);
    feed(slow, c.output, 16);  // too short a read for the fast path
    EXPECT_EQ(fast.skipped() > 0, c.passed_over) << c.name;
    EXPECT_EQ(slow.skipped(), 0u) << c.name;
    EXPECT_EQ(fast.repaint(), slow.repaint()) << c.name;
    // The history too: a grow brings the same rows back.
    fast.resize(60, 80);
    slow.resize(60, 80);
    EXPECT_EQ(fast.repaint(), slow.repaint()) << c.name;
  }
  // Not with a scroll region: rows outside it keep what was written.
  ScreenModel region(25, 80);
  feed(region, "\x1b[5;20r");
  feed(region, numbers);
  EXPECT_EQ(region.skipped(), 0u);
}

// A run of plain ASCII is written a row at a time; it must land as its
// characters one by one do: over cut wide characters, across the last
// column, with autowrap or insert mode, in the graphics set, before REP or
// a combining mark.
TEST(ScreenModel, PlainTextRunsLandAsTheirCharactersOneByOne) {
  const std::string wide = "\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5\xe6\x9c\xac";
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  struct Case {
    const char* name;
    int rows, cols;
    std::string output;
  };
  const Case cases[] = {
      {"cut wide characters at both ends", 25, 80, wide + "\x1b[1;2Habcd" + "\r\n" + wide + "\x1b[2;3Hxyz"},
      {"across the last column", 25, 80, "\x1b[1;75H" + letters + letters},
      {"wrapping at the bottom", 3, 10, "\x1b[3;8H" + letters + "\x1b[1;1H" + wide + "\x1b[1;9Hpq"},
      {"autowrap off", 25, 80, "\x1b[?7l\x1b[1;70H" + letters + "\r\n\x1b[2;79H" + letters},
      {"insert mode", 25, 80, "abcdefgh\x1b[1;3H\x1b[4hXYZ\x1b[4lQ"},
      {"graphics set", 25, 80, "\x1b(0lqqk\x0e abc \x0fxyz\x1b(B tail"},
      {"REP and a combining mark after a run", 25, 80, "abc\x1b[5b def\xcc\x81 gh\x1b[100b"},
      {"a pending wrap before a run", 25, 80, "\x1b[1;80Hx" + letters},
      {"one column", 4, 1, letters + "\r\n" + letters},
      {"two columns", 4, 2, letters + wide + letters},
  };
  for (const Case& c : cases) {
    ScreenModel whole(c.rows, c.cols), one_by_one(c.rows, c.cols);
    feed(whole, c.output);
    feed(one_by_one, c.output, 1);
    EXPECT_EQ(whole.repaint(), one_by_one.repaint()) << c.name;
    for (int row = 0; row < c.rows; ++row)
      for (int col = 0; col < c.cols; ++col)
        EXPECT_TRUE(whole.cell(row, col) == one_by_one.cell(row, col)) << c.name << " row " << row << " column " << col;
  }
}

TEST(ScreenModel, AnswersQueriesAsATerminalWouldAndNoMore) {
  ScreenModel m(25, 80);
  feed(m, "\x1b[7;9H\x1b[6n\x1b[5n\x1b[c\x1b[>c\x1b[?6n\x1b[18t\x1b]11;?\x07");
  EXPECT_EQ(m.take_replies(), "\x1b[7;9R\x1b[0n\x1b[?1;2c\x1b[>0;95;0c");
  EXPECT_EQ(m.take_replies(), "");
  // In origin mode the row counts from the top of the region.
  feed(m, "\x1b[5;20r\x1b[?6h\x1b[3;4H\x1b[6n");
  EXPECT_EQ(m.take_replies(), "\x1b[3;4R");
  // A flood of queries while nobody takes the replies keeps a bounded few.
  std::string flood;
  for (int i = 0; i < 100000; ++i) flood += "\x1b[6n";
  for (int i = 0; i < 10; ++i) feed(m, flood);
  EXPECT_LE(m.take_replies().size(), ScreenModel::kMaxReplies);
}

// Output that crashed, hung or corrupted the model, at the sizes that did
// it. Each must leave a model whose repaint gives back the same screen.
TEST(ScreenModel, HostileOutputAndResizesLeaveASoundModel) {
  std::string empties = "\x1b[" + std::string(40, ';') + "m";
  std::string many;
  for (int i = 0; i < 200; ++i) many += std::to_string(i * 997) + ";";
  struct Case {
    const char* name;
    int rows, cols;
    std::string before;
    int resize_rows, resize_cols;
    std::string after;
  };
  const Case cases[] = {
      {"17-parameter SGR", 25, 80, "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17mtext", 0, 0, ""},
      {"truecolour SGR with attributes", 25, 80, "\x1b[1;2;3;4;5;7;8;9;53;38;2;1;2;3;48;2;4;5;6;38;5;9mx", 0, 0, ""},
      {"ESC intermediates then 20+ parameters", 25, 80, "\xf7\x1b\x1b+&[" + std::string(20, ';') + "\xde\xa4S@", 0, 0, ""},
      {"20+ empty parameters", 25, 80, "K=\x1b[\x13" + std::string(22, ';') + "??9", 0, 0, ""},
      {"empty SGR parameters", 25, 80, empties + "x", 0, 0, ""},
      {"hundreds of parameters", 25, 80, "\x1b[" + many + "H\x1b[" + many + "r\x1b[" + many + "m", 0, 0, "y"},
      {"huge counts", 25, 80, "ab\x1b[99999@\x1b[99999P\x1b[99999L\x1b[99999M\x1b[99999X\x1b[99999S\x1b[99999T", 0, 0,
       "\x1b[99999;99999H\x1b[99999b\x1b[99999I\x1b[99999Z"},
      {"region, shrink, line feeds", 25, 80, "\x1b[15;20r", 10, 80, "\x1b[10H\n\n\x1b[S"},
      {"region, shrink to one row", 25, 80, "\x1b[2;24r\x1b[?6h\x1b[20H", 1, 1, "\n\x1bM\x1b[L\x1b[M\x1b[S\x1b[T"},
      {"wide character at one column", 7, 1, "\xe5\xbf\x8b\xed\x00\xba", 0, 0, ""},
      {"wide character, then one column", 25, 80, "\xe5\xbf\x8b\n", 25, 1, "\xe5\xbf\x8b\n\xe5\xbf\x8b"},
      {"wide character cut by a narrower screen", 5, 4, "ab\xe6\x97\xa5", 5, 3, "\x1b[1;3Hx"},
      {"REP with no character before it", 25, 80, "\x1b[b\xff\xfa\xff\xff::::T\xd0\x00\xb8", 0, 0, ""},
      {"REP after a control", 25, 80, "a\n\x1b[65535b", 0, 0, ""},
      {"a string never ended", 25, 80, "\x1b]0;" + std::string(100000, 'x'), 0, 0, "\x07z"},
      {"1 x 1 everything", 1, 1, "ab\xe6\x97\xa5\x1b[2;1r\x1b[?1049h\x1b#8\t\x1b[5Z", 1, 1, "\x1b[?1049lc\x1b" "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel m(c.rows, c.cols);
    feed(m, c.before);
    if (c.resize_rows) m.resize(c.resize_rows, c.resize_cols);
    feed(m, c.after);
    int row, col;
    m.cursor(row, col);
    EXPECT_TRUE(row >= 0 && row < m.rows() && col >= 0 && col < m.cols());
    expect_round_trip(m);
  }
  // Sizes below 1 x 1 and beyond any terminal are clamped.
  ScreenModel m(0, -3);
  EXPECT_EQ(m.rows(), 1);
  EXPECT_EQ(m.cols(), 1);
  m.resize(100000, 100000);
  EXPECT_EQ(m.rows(), ScreenModel::kMaxRows);
  EXPECT_EQ(m.cols(), ScreenModel::kMaxColumns);
}

TEST(ScreenModel, SeventeenParametersAllApply) {
  ScreenModel m(25, 80);
  feed(m, "\x1b[1;2;3;4;5;7;8;9;53;31;44;1;1;1;1;1;1mx");
  const ScreenModel::Pen& pen = m.cell(0, 0).pen;
  for (int flag : {ScreenModel::bold, ScreenModel::dim, ScreenModel::italic, ScreenModel::blink, ScreenModel::reverse,
                   ScreenModel::conceal, ScreenModel::strike, ScreenModel::overline})
    EXPECT_TRUE(pen.flags & flag) << flag;
  EXPECT_EQ(pen.fg.type, ScreenModel::Colour::basic);
  EXPECT_EQ(pen.bg.r, 4);
}

// What libvterm lost, and what a repaint must put back exactly.
TEST(ScreenModel, RepaintRoundTrips) {
  struct Case {
    const char* name;
    std::string output;
  };
  std::string last_column = "\x1b[2J\x1b[3;1H" + std::string(79, '-') + "\x1b[1;33m#";
  const Case cases[] = {
      {"dim, concealed, overlined", "\x1b[2mdim\x1b[0m \x1b[8msecret\x1b[0m \x1b[53mover\x1b[22;2;4:3m mixed"},
      {"line drawing in G0", "\x1b(0lqqk\x1b(B ascii \x1b(0x"},
      {"line drawing in G1, shifted out", "\x1b)0a\x0elqk\x0f" "b\x0emqj"},
      {"erased cells keep their background only",
       "\x1b[7mtop header\x1b[K\r\n\x1b[44;1;4mblue\x1b[K\x1b[2;30H\x1b[3X\x1b[0m\r\n\x1b[41m\x1b[2K"},
      {"pending wrap at the last column", last_column},
      {"pending wrap after a wide character", "\x1b[5;79H\xe6\x97\xa5"},
      {"pending wrap with wrapping turned off afterwards", last_column + "\x1b[?7l"},
      {"no pending wrap without autowrap", "\x1b[?7l\x1b[4;78Habcdef"},
      {"combining characters", "e\xcc\x81 a\xcc\x88\xcc\x81 \xe6\x97\xa5\xcc\x81"},
      {"insert mode and a region", "abc\x1b[4h\x1b[1;2HXY\x1b[5;10r\x1b[?6h\x1b[2;3Hq"},
      {"alternate screen", "main\r\n\x1b[?1049h\x1b[2mhidden\x1b(0q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel m(25, 80);
    feed(m, "\x1b[2J\x1b[H");
    feed(m, c.output);
    expect_round_trip(m);
  }
}

TEST(ScreenModel, TheStateLibvtermLostIsKept) {
  ScreenModel m(25, 80);
  feed(m, "\x1b[2;8;53mA\x1b[0m\x1b(0l\x1b(B\x1b)0\x0eq");
  EXPECT_TRUE(m.cell(0, 0).pen.flags & ScreenModel::dim);
  EXPECT_TRUE(m.cell(0, 0).pen.flags & ScreenModel::conceal);
  EXPECT_TRUE(m.cell(0, 0).pen.flags & ScreenModel::overline);
  EXPECT_TRUE(m.cell(0, 1).pen.flags & ScreenModel::line_drawing);
  EXPECT_TRUE(m.shifted_out() && m.g1_graphics() && !m.g0_graphics());
  // After the repaint, the program's next line-drawing text still draws lines.
  std::string paint = m.repaint();
  EXPECT_NE(paint.find("\x1b(B\x1b)0\x0e"), std::string::npos);
  // `top`: a reverse-video header erased to the end keeps plain erased cells.
  feed(m, "\x0f\x1b[3;1H\x1b[7m header \x1b[K\x1b[0m");
  EXPECT_FALSE(m.cell(2, 40).pen.flags & ScreenModel::reverse);
  EXPECT_EQ(m.cell(2, 40).ch, 0u);
  // The wrap pending at the last column.
  feed(m, "\x1b[5;80Hx");
  int row, col;
  m.cursor(row, col);
  EXPECT_EQ(col, 79);
  EXPECT_TRUE(m.wrap_pending());
  feed(m, "y");
  EXPECT_EQ(m.row_text(5), "y");
}

// A terminal without an alternate screen has the calculator drawn over
// rows the shell never wrote: the repaint clears them.
TEST(ScreenModel, RowsUnknownAreClearedWhereThereIsNoAlternateScreen) {
  ScreenModel m(25, 80);
  m.place_cursor(10, 0);
  feed(m, "$ ");
  m.set_clear_unknown_rows(true);
  std::string paint = m.repaint();
  EXPECT_NE(paint.find("\x1b[1;1H\x1b[K"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[25;1H\x1b[K"), std::string::npos);
}

// The cells of new lines come back as such (a line inserted for them, at
// the top row by way of the second), and erased runs as erased.
TEST(ScreenModel, RepaintKeepsXtermsNewLinesAndErasedRuns) {
  ScreenModel a(25, 80);
  feed(a, "\x1b[44m\x1b[2H\x1b[L\x1b[25H\n\x1b[1;5Hx\x1b[2;9Hy\x1b[0m\x1b[3;1Habc\x1b[K\x1b[3;40Hdef"
          "\x1b[12;1H\x1b[L\x1b[12;60H\x1b[5X\x1b[12;70Hend\x1b[25;1H\x1b[L\x1b[25;3Hq");
  ASSERT_TRUE(a.cell(0, 0).empty);
  ASSERT_TRUE(a.cell(11, 0).empty);
  ASSERT_TRUE(a.cell(24, 0).empty);
  expect_round_trip(a);
}

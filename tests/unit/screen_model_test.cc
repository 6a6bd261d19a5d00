// The resident mode's model of the hosted program's screen: its repaint puts
// a second terminal into the very same picture and modes.
#include "platform/screen_model.h"

#include <gtest/gtest.h>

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
  for (int row = 0; row < a.rows(); ++row) EXPECT_EQ(b.row_text(row), a.row_text(row)) << "row " << row;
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
  EXPECT_EQ(paint.find("\x1b[2;1H\x1b[?1049h"), paint.find("\x1b[?1049h") - 6);  // cursor of the normal screen saved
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
  std::string paint = m.repaint();
  EXPECT_EQ(paint.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(paint.find("\x1b[11;1H$\x1b[K"), std::string::npos);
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
  for (int i = 0; i < 200; ++i) long_lines += std::string(100 + i % 70, static_cast<char>('a' + i % 26)) + "\t|\r\n";
  std::string bare_feeds;
  for (int i = 0; i < 200; ++i) bare_feeds += "x" + std::to_string(i) + "\n";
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
      {"returns late in the run", "\x1b[2J\x1b[H", bare_feeds + numbers.substr(0, 400)},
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
  }
  // Not with a scroll region: rows outside it keep what was written.
  ScreenModel region(25, 80);
  feed(region, "\x1b[5;20r");
  feed(region, numbers);
  EXPECT_EQ(region.skipped(), 0u);
}

TEST(ScreenModel, AnswersQueriesThroughTheReplySink) {
  ScreenModel m(25, 80);
  std::string replies;
  m.set_reply_sink([&](const char* bytes, std::size_t length) { replies.append(bytes, length); });
  feed(m, "\x1b[7;9H\x1b[6n");
  EXPECT_EQ(replies, "\x1b[7;9R");
}

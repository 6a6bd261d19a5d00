// The screen model fed on the relay's thread of its own: once settled, it
// holds exactly what feeding every piece in turn gives, and it tells whether
// the program is on the alternate screen. The pieces come in all sizes:
// small ones are fed on the caller's thread, the others handed over.
#include "platform/resident/background_feed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(BackgroundFeed, SettledModelIsTheOneFedEveryPieceInTurn) {
  const char* const parts[] = {"plain text ", "\r\n", "\x1b[1;31mred\x1b[m", "\xe6\x97\xa5\xe6\x9c\xac", "\x1b[?1049h",
                               "\x1b[?1049l", "\x1b[5;10H", "\x1b[2J", "\xc3", "\xa9", "\x1b[", "3", "m", "\t|", "\x1b[6n"};
  std::mt19937 random(7);
  std::vector<std::string> pieces;
  for (int i = 0; i < 400; ++i) {
    std::string piece;
    for (int k = 0; k < 1 + static_cast<int>(random() % 400); ++k) piece += parts[random() % std::size(parts)];
    pieces.push_back(piece);
  }
  ScreenModel direct(25, 80), fed(25, 80);
  {
    BackgroundFeed feed(fed);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      direct.feed(pieces[i].data(), pieces[i].size());
      feed.start(pieces[i].data(), pieces[i].size());
      if (i % 50 == 49) {
        feed.settle();
        EXPECT_EQ(fed.repaint(), direct.repaint()) << "after piece " << i;
        EXPECT_EQ(feed.alternate_screen(), direct.alternate_screen()) << "after piece " << i;
      }
    }
    std::string last = "\x1b[?1049h";
    direct.feed(last.data(), last.size());
    feed.start(last.data(), last.size());
    feed.settle();
    EXPECT_TRUE(feed.alternate_screen());
  }  // the thread ends with the feed
  EXPECT_EQ(fed.repaint(), direct.repaint());
  EXPECT_TRUE(fed.take_replies().empty());  // dropped: the real terminal answers
}

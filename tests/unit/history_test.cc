// The operation history: the last 72 characters keyed, shown by h.
#include <gtest/gtest.h>

#include "macro_test_support.h"

namespace {

TEST(History, RightAfterStartShowsJustH) {
  Calc c(1);
  c.type("h");
  EXPECT_EQ(c.message(), "h");
  EXPECT_EQ(c.attr(10, 2), c.attr(10, 3));
}

TEST(History, KeysAsTranslatedCharacters) {
  Calc c(1);
  c.type("2");
  c.press(key::enter);
  c.type("3+, \t");
  c.press(key::left);
  c.press(key::f10);
  c.press(key::f1 + 2);
  c.type("h");
  EXPECT_EQ(c.message(), "2=3+*=+\x04(F0)(F3)h");
}

TEST(History, RingKeepsTheLast72Characters) {
  Calc c(1);
  c.press(key::f1);                    // four characters: (F1)
  c.type(std::string(69, '1') + "h");  // 70 more: the oldest two are gone
  std::string shown = c.message();
  EXPECT_EQ(shown.size(), 72u);
  EXPECT_EQ(shown, "1)" + std::string(69, '1') + "h");
  // Going round again keeps the order, oldest first.
  c.type("23h");
  EXPECT_EQ(c.message(), std::string(68, '1') + "h23h");
}

}  // namespace

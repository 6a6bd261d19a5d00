// The clipboard sequence and the typed text the terminal back end sends.
#include <gtest/gtest.h>

#include "platform/terminal/clipboard.h"

namespace {

TEST(Clipboard, Base64PadsTheLastGroup) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("7"), "Nw==");
  EXPECT_EQ(base64("7."), "Ny4=");
  EXPECT_EQ(base64("7.00"), "Ny4wMA==");
  EXPECT_EQ(base64("-1896.20"), "LTE4OTYuMjA=");
  EXPECT_EQ(base64(std::string_view("\xff\x00\x80", 3)), "/wCA");  // eight-bit bytes
}

TEST(Clipboard, SequenceIsOsc52EndedBySt) {
  EXPECT_EQ(clipboard_sequence("FF.00"), "\x1b]52;c;RkYuMDA=\x1b\\");
}

TEST(Clipboard, TypedTextInsidePasteBracketsWhenAsked) {
  EXPECT_EQ(typed_text("42.00", false), "42.00");
  EXPECT_EQ(typed_text("42.00", true), "\x1b[200~42.00\x1b[201~");
  // A control character could end the paste or act as a key: left out.
  EXPECT_EQ(typed_text("4\x1b[201~\r2\x7f", true), "\x1b[200~4[201~2\x1b[201~");
}

}  // namespace

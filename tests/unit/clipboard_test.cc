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

// The types known to keep no clipboard, with their variants; every other
// type may have one.
TEST(Clipboard, TerminalTypesWithoutAClipboard) {
  for (const char* term : {"linux", "linux-16color", "vt52", "vt100", "vt102", "vt220", "vt220-8bit", "vt320",
                           "vt420", "vt520", "ansi", "pcansi", "cons25", "wsvt25", "sun"}) {
    EXPECT_FALSE(terminal_type_has_clipboard(term)) << term;
  }
  for (const char* term : {"xterm", "xterm-256color", "xterm-vt220", "screen-256color", "tmux-256color",
                           "rxvt-unicode-256color", "xterm-kitty", "foot", "alacritty", "wezterm", "vt",
                           "vte-256color", "linuxish", ""}) {
    EXPECT_TRUE(terminal_type_has_clipboard(term)) << term;
  }
}

TEST(Clipboard, TypedTextInsidePasteBracketsWhenAsked) {
  EXPECT_EQ(typed_text("42.00", false), "42.00");
  EXPECT_EQ(typed_text("42.00", true), "\x1b[200~42.00\x1b[201~");
  // A control character could end the paste or act as a key: left out.
  EXPECT_EQ(typed_text("4\x1b[201~\r2\x7f", true), "\x1b[200~4[201~2\x1b[201~");
}

}  // namespace

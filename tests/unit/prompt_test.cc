// The one-key questions and their refusal rules, asked through the real
// dispatch: which keys ring, which leave the question open, and that a
// refused key stays in a recording and is refused again on replay.
#include <gtest/gtest.h>

#include <string>

#include "macro_test_support.h"
#include "scratch_directory.h"

namespace {

using Prompt = InScratchDirectory;  // the file question must never write outside

struct RefusalCase {
  const char* open;      // keys that ask the question
  const char* question;  // the message row while it waits
  KeyCode refused;       // a key that is none of its answers
  int bells;             // rung for the refused key
  bool stays_open;       // the question still waits afterwards
  const char* finish;    // keys that then close every question
};

const std::string kBase = "Base for input [2-9, 0=10, H=Hex]?";
const std::string kPeriod = "Specify period (day, week, month, quarter, or year):";
const std::string kMenu = "Print: (T)oggle on/off  (R)egisters/macros  (C)hoose printer";

const RefusalCase kRefusals[] = {
    // "=" keeps the setting; any other key rings and the question stays open.
    {"b", kBase.c_str(), '1', 1, true, "=="},
    {"b", kBase.c_str(), key::up, 1, true, "=="},
    {"b", kBase.c_str(), '=', 0, false, "="},
    {"d", "Decimal places [0-9]?", 'x', 1, true, "=="},
    {"d", "Decimal places [0-9]?", '=', 0, false, "="},
    {"w", "Write memory [+*-/] [0-9]:", 'x', 1, true, "="},
    {"w", "Write memory [+*-/] [0-9]:", '=', 0, false, ""},
    {"r", "Recall memory [0-9 nistp keqmd]:", 'f', 1, true, "="},
    {"r", "Recall memory [0-9 nistp keqmd]:", key::f1, 1, true, "="},
    {"\\a\\p", kPeriod.c_str(), 'x', 1, true, "="},
    {"\\a\\p", kPeriod.c_str(), '=', 0, false, ""},
    {"\\M", "Macro save file number (0-9)?", 'x', 1, true, "="},
    {"\\M", "Macro save file number (0-9)?", '=', 0, false, ""},
    // The printer menus ring and close on any other key, "=" included.
    {"\\h", kMenu.c_str(), 'x', 1, false, ""},
    {"\\h", kMenu.c_str(), '=', 1, false, ""},
    {"\\hr", "Print: 1)stack  2)financial  3)summation  4)memory  5)macros", '9', 1, false, ""},
    // The port question takes any other key as "unchanged", silently.
    {"\\hc", "Return for LPT1 or choose (1)LPT1, (2)LPT2, or (3)LPT3:", 'x', 0, false, ""},
    {"\\hc", "Return for LPT1 or choose (1)LPT1, (2)LPT2, or (3)LPT3:", '=', 0, false, ""},
};

TEST_F(Prompt, RefusedKeysRingStayRecordedAndAreRefusedAgainOnReplay) {
  for (const RefusalCase& k : kRefusals) {
    const std::string asked = std::string(k.open) + static_cast<char>(k.refused);
    SCOPED_TRACE(asked);
    // Typed in one go: a question still waiting when the keys run out is
    // abandoned.
    Calc c(1);
    c.type("\\m");
    int bells = c.platform.bells;
    c.type(asked);
    EXPECT_EQ(c.platform.bells - bells, k.bells);
    EXPECT_EQ(c.message() == k.question, k.stays_open);
    EXPECT_EQ(buffer(c), asked);  // the refused key is kept in the recording

    Calc r(1);
    r.type("\\m" + asked + k.finish + "\\m");
    ASSERT_EQ(r.s.macro_defining, 0);
    ASSERT_EQ(buffer(r), asked + k.finish);
    bells = r.platform.bells;
    r.type("m");  // the replay meets the same key at the same question
    EXPECT_EQ(r.platform.bells - bells, k.bells);
    EXPECT_EQ(r.s.macro_playing, 0);
    EXPECT_EQ(r.s.stack_x, 0);
  }
}

TEST_F(Prompt, EscapeLeavesFromInsideEveryQuestion) {
  for (const char* open : {"b", "bh", "d", "d4", "w", "w+", "r", "\\a\\p", "\\M", "\\h", "\\hr", "\\hc"}) {
    SCOPED_TRACE(open);
    Calc c(1);
    c.type(std::string(open) + static_cast<char>(key::escape));  // in one go: ESC answers the question
    EXPECT_EQ(c.exit_code, 0);
  }
}

TEST_F(Prompt, LettersAreAnsweredInEitherCase) {
  Calc c(1);
  c.type("\\a\\pY");
  EXPECT_EQ(c.s.period_name, "years");
  c.type("bB=");
  EXPECT_EQ(c.s.input_base, 11);
  c.type("d2S");
  EXPECT_NE(c.s.number_format.find('e'), std::string::npos);
  c.type("\\hC2");
  EXPECT_EQ(c.s.printer_name, "LPT2");
  EXPECT_EQ(c.platform.bells, 0);
}

}  // namespace

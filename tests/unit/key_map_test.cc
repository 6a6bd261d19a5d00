// The key map and the routing of keys.
#include <gtest/gtest.h>

#include <set>

#include "engine/commands.h"
#include "headless.h"

namespace {

struct Row {
  KeyCode key;
  bool shifted;
  CommandHandler handler;
  const char* message;
  const char* tape;
};

TEST(KeyMap, SelectedRows) {
  const Row rows[] = {
      {'=', false, equals_key, "enter", "enter"},
      {'%', false, operator_key, "y%x", "%(mod)"},
      {'|', false, operator_key, "y or x", "or"},
      {'$', false, operator_key, "y xor x", "xor"},
      {'~', false, change_sign, "-x", "~"},
      {'o', false, one_number_function, "1/x", "recipr"},
      {'L', false, last_x_key, "last x", "last x"},
      {'V', false, roll_down, "rot down", "rot down"},
      {'Z', false, clear_x, "clear x", "clear x"},
      {'w', false, write_memory, "Write memory [+*-/] [0-9]: ", ""},
      {'r', false, recall_register, "Recall memory [0-9 nistp keqmd]: ", ""},
      {'c', true, one_number_function, "arccos(x)", "arccos"},
      {'d', true, degrees_mode, "", "degrees"},
      {'l', true, one_number_function, "10^x", "exp10"},
      {'q', true, one_number_function, "x*x", "square"},
      {'V', true, roll_up, "rot up", "rot up"},
      {'X', true, clear_summation, "clear summation reg", "clear sum"},
      {'y', true, clear_memory, "clear memory reg", "clear mem"},
      {'z', true, clear_stack, "clear stack", "clear stk"},
      {'D', true, debug_mode, "", ""},
      {'M', true, save_macro_file, "Macro save file number (0-9)? ", ""},
      {'h', true, printer_menu, "Print: (T)oggle on/off  (R)egisters/macros  (C)hoose printer", ""},
      {key::f1 + 4, true, show_function_key, "", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "key " << int(r.key) << (r.shifted ? " shifted" : ""));
    const KeyCommand* cmd = find_command(r.key, r.shifted);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->handler, r.handler);
    EXPECT_STREQ(cmd->message, r.message);
    EXPECT_STREQ(cmd->tape, r.tape);
  }
}

TEST(KeyMap, KeysWithoutCommands) {
  for (KeyCode k : {'g', 'j', 'G', 'H', 'K', '@', '`', '{', '}', '"', '\''})
    EXPECT_EQ(find_command(k, false), nullptr) << k;
  for (KeyCode k : {'7', 'g', 'i', 'j', 'o', 'w', '+', 'A'}) EXPECT_EQ(find_command(k, true), nullptr) << k;
}

TEST(KeyMap, NoDuplicateRows) {
  std::set<std::pair<int, bool>> seen;
  for (const KeyCommand& c : key_map()) EXPECT_TRUE(seen.insert({c.key, c.shifted}).second) << int(c.key);
}

TEST(Dispatch, UnknownKeysBeep) {
  Calc c;
  c.type("g");
  EXPECT_EQ(c.platform.bells, 1);
  c.press(0x01);
  c.press(key::up);
  c.press(0xFF);
  EXPECT_EQ(c.platform.bells, 4);
}

TEST(Dispatch, ShiftPrefix) {
  Calc c;
  c.type("\\");
  EXPECT_EQ(c.s.shift_pending, 1);
  EXPECT_EQ(c.message(), "shift");
  c.type("7");
  EXPECT_EQ(c.s.shift_pending, 0);
  EXPECT_EQ(c.platform.bells, 1);
  EXPECT_EQ(c.message(), "");
  c.type("\\\\");
  EXPECT_EQ(c.s.shift_pending, 0);
  EXPECT_EQ(c.message(), "");
  EXPECT_EQ(c.platform.bells, 1);
}

TEST(Dispatch, RejectedKeysLeaveTheRecording) {
  Calc c;
  c.s.macro_defining = 1;
  c.type("g");
  EXPECT_EQ(c.s.macro_position, 0);
  c.type("\\g");
  EXPECT_EQ(c.s.macro_position, 0);
  c.type("a");
  EXPECT_EQ(c.s.macro_position, 1);
  EXPECT_EQ(c.s.macro_buffer[0], 'a');
}

TEST(KeyPath, Translations) {
  EXPECT_EQ(translate_key(' '), '=');
  EXPECT_EQ(translate_key('\r'), '=');
  EXPECT_EQ(translate_key('\n'), '=');
  EXPECT_EQ(translate_key(','), '*');
  EXPECT_EQ(translate_key('\t'), '+');
  EXPECT_EQ(translate_key('x'), 'x');
}

TEST(KeyPath, EscapeEndsTheProgramWithACleanScreen) {
  Calc c;
  c.s.print_on = 1;
  c.press(key::escape);
  EXPECT_EQ(c.exit_code, 0);
  EXPECT_EQ(c.s.print_on, 0);
  EXPECT_EQ(c.s.video.cursor_row, 0);
  EXPECT_EQ(c.s.video.cursor_column, 0);
  EXPECT_TRUE(c.s.video.cursor_visible);
  for (int r = 0; r < kScreenRows; ++r)
    for (int col = 0; col < kScreenColumns; ++col) {
      ASSERT_EQ(c.ch(r, col), ' ');
      ASSERT_EQ(c.attr(r, col), 0x07);
    }
}

TEST(KeyPath, EscapeWhenResidentReturnsToActivation) {
  Calc c;
  c.s.resident = 1;
  c.platform.keys.push_back(key::escape);
  EXPECT_THROW(read_key(c.s), ReturnToActivation);
}

}  // namespace

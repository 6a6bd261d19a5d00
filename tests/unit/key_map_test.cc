// The key map and the routing of keys.
#include <gtest/gtest.h>

#include <set>

#include "engine/commands.h"
#include "headless.h"

namespace {

// One expected entry of the key map. The key and the shifted flag together select the entry, so a
// key with both an unshifted and a shifted command takes two rows, such as 'c' for cosine and
// inverse cosine.
struct Row {
  KeyCode key;
  bool shifted;
  CommandHandler handler;
  const char* message;
  const char* tape;
};

// The whole table: every command key, unshifted and shifted, with the
// message it shows and its tape label.
TEST(KeyMap, EveryRow) {
  // The lookup goes by exact character code, so a command that answers to both cases needs a row
  // for each: 'r' and 'R' both recall a register, while 'i' and 'I' are different commands.
  const Row rows[] = {
      {'e', false, enter_exponent, "Enter exponent: ", ""},
      {'=', false, equals_key, "enter", "enter"},
      {'+', false, operator_key, "y+x", "+"},
      {'-', false, operator_key, "y-x", "-"},
      {'*', false, operator_key, "y*x", "*"},
      {'/', false, operator_key, "y/x", "/"},
      {'^', false, operator_key, "y^x", "^"},
      {'%', false, operator_key, "y%x", "%(mod)"},
      {'&', false, operator_key, "y and x", "and"},
      {'|', false, operator_key, "y or x", "or"},
      {'$', false, operator_key, "y xor x", "xor"},
      {'~', false, change_sign, "-x", "~"},
      {'!', false, factorial, "x!", "!"},
      {'\\', false, shift_prefix, "shift", ""},
      {'a', false, normal_screen, "", ""},
      {'b', false, choose_bases, "Base for input [2-9, 0=10, H=Hex]? ", ""},
      {'c', false, cosine, "cos(x)", "cos"},
      {'d', false, choose_display, "Decimal places [0-9]? ", ""},
      {'f', false, fractional_part, "frac(x)", "frac"},
      {'h', false, show_history, "", ""},
      {'i', false, integer_part, "int(x)", "int"},
      {'I', false, rate_key, "interest rate", ""},
      {'k', false, rectangular_to_polar, "rectangular to polar", "r to p"},
      {'l', false, common_log, "log10(x)", "log10"},
      {'L', false, last_x_key, "last x", "last x"},
      {'m', false, run_macro_buffer, "execute macro", ""},
      {'M', false, macro_editor, "", ""},
      {'n', false, natural_log, "ln(x)", "ln"},
      {'N', false, periods_key, "number of periods", ""},
      {'o', false, reciprocal, "1/x", "recipr"},
      {'p', false, pi_key, "pi", "pi"},
      {'P', false, payment_key, "payment", ""},
      {'q', false, square_root, "sqrt(x)", "sqrt"},
      {'r', false, recall_register, "Recall memory [0-9 nistp keqmd]: ", ""},
      {'R', false, recall_register, "Recall memory [0-9 nistp keqmd]: ", ""},
      {'s', false, sine, "sin(x)", "sin"},
      {'S', false, present_value_key, "present value", ""},
      {'t', false, tangent, "tan(x)", "tan"},
      {'T', false, future_value_key, "future value", ""},
      {'u', false, sum_plus, "sum +", "sum(+)"},
      {'v', false, roll_down, "rot down", "rot down"},
      {'V', false, roll_down, "rot down", "rot down"},
      {'w', false, write_memory, "Write memory [+*-/] [0-9]: ", ""},
      {'W', false, write_memory, "Write memory [+*-/] [0-9]: ", ""},
      {'x', false, exchange_xy, "exch(y,x)", "exch"},
      {'X', false, exchange_xy, "exch(y,x)", "exch"},
      {'y', false, clear_financial, "clear financial reg", ""},
      {'Y', false, clear_financial, "clear financial reg", ""},
      {'z', false, clear_x, "clear x", "clear x"},
      {'Z', false, clear_x, "clear x", "clear x"},

      {'\\', true, cancel_shift, "", ""},
      {key::f1 + 0, true, show_function_key, "", ""},
      {key::f1 + 1, true, show_function_key, "", ""},
      {key::f1 + 2, true, show_function_key, "", ""},
      {key::f1 + 3, true, show_function_key, "", ""},
      {key::f1 + 4, true, show_function_key, "", ""},
      {key::f1 + 5, true, show_function_key, "", ""},
      {key::f1 + 6, true, show_function_key, "", ""},
      {key::f1 + 7, true, show_function_key, "", ""},
      {key::f1 + 8, true, show_function_key, "", ""},
      {key::f10, true, show_function_key, "", ""},
      {'a', true, financial_screen, "", ""},
      {'b', true, memory_screen, "", ""},
      {'c', true, inverse_cosine, "arccos(x)", "arccos"},
      {'d', true, degrees_mode, "", "degrees"},
      {'e', true, summation_screen, "", ""},
      {'f', true, run_calendar, "", ""},
      {'h', true, printer_menu, "Print: (T)oggle on/off  (R)egisters/macros  (C)hoose printer", ""},
      {'k', true, polar_to_rectangular, "polar to rectangular", "p to r"},
      {'l', true, ten_to_the_x, "10^x", "exp10"},
      {'m', true, start_or_end_definition, "define macro", ""},
      {'n', true, e_to_the_x, "exp(x)", "exp"},
      {'p', true, change_period, "Specify period (day, week, month, quarter, or year): ", ""},
      {'q', true, square, "x*x", "square"},
      {'r', true, radians_mode, "", "radians"},
      {'s', true, inverse_sine, "arcsin(x)", "arcsin"},
      {'t', true, inverse_tangent, "arctan(x)", "arctan"},
      {'u', true, sum_minus, "sum -", "sum(-)"},
      {'v', true, roll_up, "rot up", "rot up"},
      {'V', true, roll_up, "rot up", "rot up"},
      {'x', true, clear_summation, "clear summation reg", "clear sum"},
      {'X', true, clear_summation, "clear summation reg", "clear sum"},
      {'y', true, clear_memory, "clear memory reg", "clear mem"},
      {'Y', true, clear_memory, "clear memory reg", "clear mem"},
      {'z', true, clear_stack, "clear stack", "clear stk"},
      {'Z', true, clear_stack, "clear stack", "clear stk"},
      {'D', true, debug_mode, "", ""},
      {'M', true, save_macro_file, "Macro save file number (0-9)? ", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "key " << int(r.key) << (r.shifted ? " shifted" : ""));
    const KeyCommand* cmd = find_command(r.key, r.shifted);
    // A missing row has to end the test here, because the checks below read through the pointer.
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->key, r.key);
    EXPECT_EQ(cmd->shifted, r.shifted);
    // This compares function addresses. The nine operator rows share operator_key, so two of them
    // with their operations swapped would still pass here; OperatorRowsNameTheirOperation tells
    // them apart.
    EXPECT_EQ(cmd->handler, r.handler);
    // The text is compared, not the pointer, so equal strings stored at different addresses match.
    EXPECT_STREQ(cmd->message, r.message);
    EXPECT_STREQ(cmd->tape, r.tape);
  }
  // Nothing beyond these rows has a command.
  EXPECT_EQ(key_map().size(), std::size(rows));
}

// The operator rows name the operation they carry out on y and x; no other
// row has one.
TEST(KeyMap, OperatorRowsNameTheirOperation) {
  // Operand order matters for '-', '/', '^' and '%': y is the left operand and x the right one.
  const std::pair<KeyCode, CommandHandler> operations[] = {
      {'+', y_plus_x}, {'-', y_minus_x}, {'*', y_times_x}, {'/', y_over_x}, {'^', y_to_the_x},
      {'%', y_mod_x},  {'&', y_and_x},   {'|', y_or_x},    {'$', y_xor_x},
  };
  for (const auto& [k, operation] : operations) EXPECT_EQ(find_command(k, false)->operation, operation) << k;
  // The comparison of two conditions catches both mistakes: an operator_key row without an
  // operation, and a row with another handler that carries one.
  for (const KeyCommand& c : key_map())
    EXPECT_EQ(c.operation != nullptr, c.handler == operator_key) << int(c.key);
}

TEST(KeyMap, KeysWithoutCommands) {
  // 'H' and 'K' are here although 'h' and 'k' have commands, which shows that the lookup does not
  // fold case.
  for (KeyCode k : {'g', 'j', 'G', 'H', 'K', '@', '`', '{', '}', '"', '\''})
    EXPECT_EQ(find_command(k, false), nullptr) << k;
  // 'i', 'o', 'w' and '+' do have unshifted commands. A null result shows that a shifted lookup
  // does not fall back to the unshifted row.
  for (KeyCode k : {'7', 'g', 'i', 'j', 'o', 'w', '+', 'A'}) EXPECT_EQ(find_command(k, true), nullptr) << k;
}

TEST(KeyMap, NoDuplicateRows) {
  std::set<std::pair<int, bool>> seen;
  // The insert reports false when the same pair of key and shift state was already seen, so the
  // failure message names the duplicated key.
  for (const KeyCommand& c : key_map()) EXPECT_TRUE(seen.insert({c.key, c.shifted}).second) << int(c.key);
}

TEST(Dispatch, UnknownKeysBeep) {
  Calc c;
  c.type("g");
  EXPECT_EQ(c.platform.bells, 1);
  c.press(0x01);
  c.press(key::up);
  c.press(0xFF);
  // The count runs on from the first check: one bell for 'g' and one for each of the three codes
  // pressed since, 4 in all.
  EXPECT_EQ(c.platform.bells, 4);
}

TEST(Dispatch, ShiftPrefix) {
  Calc c;
  c.type("\\");
  EXPECT_EQ(c.s.shift_pending, 1);
  EXPECT_EQ(c.message(), "shift");
  // Without the prefix 7 would be a digit. After it the key is looked up as a shifted one, finds
  // no command, beeps, and uses up the prefix along with its message.
  c.type("7");
  EXPECT_EQ(c.s.shift_pending, 0);
  EXPECT_EQ(c.platform.bells, 1);
  EXPECT_EQ(c.message(), "");
  // The first backslash sets the prefix and the second finds the shifted backslash row,
  // cancel_shift. That is a valid command, so the bell count stays at 1 below.
  c.type("\\\\");
  EXPECT_EQ(c.s.shift_pending, 0);
  EXPECT_EQ(c.message(), "");
  EXPECT_EQ(c.platform.bells, 1);
}

TEST(Dispatch, RoutingOrder) {
  Calc c;
  // The base is set directly, which spares the test the prompt of the 'b' command.
  c.s.input_base = 16;
  c.type("A");
  EXPECT_EQ(c.s.stack_x, 10);  // upper-case A-F are digits
  c.type("\\b");
  EXPECT_EQ(c.s.screen_mode, kMemoryScreen);
  // In base 16 a lower-case 'a' taken as a digit would change x. It has to reach normal_screen
  // instead and leave x at 10.
  c.type("a");
  EXPECT_EQ(c.s.screen_mode, kNormalScreen);  // lower-case a is a command
  EXPECT_EQ(c.s.stack_x, 10);
  // After the prefix every key is a shifted one: digits, the point, '?',
  // '#', '[' and the upper-case digits included.
  for (const char* keys : {"\\1", "\\.", "\\?", "\\#", "\\[", "\\A", "\\E"}) {
    SCOPED_TRACE(keys);
    // Bells add up over the loop, so each pass compares with its own starting count: one beep for
    // the whole pair of keys, none for the prefix itself.
    int bells = c.platform.bells;
    c.type(keys);
    EXPECT_EQ(c.platform.bells, bells + 1);
    EXPECT_EQ(c.s.shift_pending, 0);
    EXPECT_EQ(c.s.stack_x, 10);
    EXPECT_EQ(c.ch(0, 0), 0xC9);  // no READ ME
    EXPECT_EQ(c.message(), "");
  }
  // The key map holds function keys only as shifted rows, so this key has to be routed without a
  // table entry.
  c.press(key::f1 + 2);  // an unshifted function key runs its macro
  EXPECT_EQ(c.message(), "Macro not defined.");
}

TEST(Dispatch, RejectedKeysLeaveTheRecording) {
  Calc c;
  // Setting the flag directly starts with an empty recording; typing the define command would be a
  // further step with effects of its own.
  c.s.macro_defining = 1;
  c.type("g");
  EXPECT_EQ(c.s.macro_position, 0);
  // Both keys must be gone from the recording. A prefix left behind would turn the next recorded
  // key into a shifted one on playback.
  c.type("\\g");
  EXPECT_EQ(c.s.macro_position, 0);
  c.type("a");
  // The position is the number of keys recorded, so the first accepted key lies at index 0 and
  // moves it to 1.
  EXPECT_EQ(c.s.macro_position, 1);
  EXPECT_EQ(c.s.macro_buffer[0], 'a');
}

TEST(KeyPath, Translations) {
  // Space and comma have no rows in the key map; they work as Enter and multiply only because they
  // are translated before the lookup.
  EXPECT_EQ(translate_key(' '), '=');
  EXPECT_EQ(translate_key('\r'), '=');
  EXPECT_EQ(translate_key('\n'), '=');
  EXPECT_EQ(translate_key(','), '*');
  EXPECT_EQ(translate_key('\t'), '+');
  // A key without a translation comes back unchanged.
  EXPECT_EQ(translate_key('x'), 'x');
}

TEST(KeyPath, EscapeEndsTheProgramWithACleanScreen) {
  Calc c;
  // Printing is switched on first so that the check below can see ESC switch it off.
  c.s.print_on = 1;
  c.press(key::escape);
  EXPECT_EQ(c.exit_code, 0);
  EXPECT_EQ(c.s.print_on, 0);
  EXPECT_EQ(c.s.video.cursor_row, 0);
  EXPECT_EQ(c.s.video.cursor_column, 0);
  EXPECT_TRUE(c.s.video.cursor_visible);
  for (int r = 0; r < kScreenRows; ++r)
    for (int col = 0; col < kScreenColumns; ++col) {
      // An assertion that stops at the first wrong cell keeps a bad screen from reporting a
      // failure for every cell.
      ASSERT_EQ(c.ch(r, col), ' ');
      ASSERT_EQ(c.attr(r, col), 0x07);
    }
}

TEST(KeyPath, EscapeWhenResidentReturnsToActivation) {
  Calc c;
  c.s.resident = 1;
  c.s.print_on = 1;
  c.type("\\m5");  // recording, with "\m5" recorded so far
  int recorded = c.s.macro_position;
  auto history = c.s.history_ring;
  c.platform.keys.push_back(key::escape);
  // Calling read_key directly lets the exception reach the test; main_loop_step would catch it.
  EXPECT_THROW(read_key(c.s), ReturnToActivation);
  EXPECT_EQ(c.s.print_on, 0);
  EXPECT_EQ(c.s.macro_position, recorded);  // ESC is neither recorded
  EXPECT_EQ(c.s.history_ring, history);     // nor kept in the history
  EXPECT_EQ(c.s.stack_x, 5);                // and the state so far stays
}

// The main-loop step catches that return: the command in progress is
// abandoned, the calculator goes to the background, and the next pop-up
// starts from the activation point.
TEST(KeyPath, MainLoopStepCatchesTheReturnToActivation) {
  Calc c;
  c.s.resident = 1;
  c.type("5");
  // Both keys are queued before a single step, since the 'd' command reads its answer from the
  // same queue while it is still running.
  c.platform.keys = {'d', key::escape};  // ESC answers the decimal-places prompt
  EXPECT_FALSE(main_loop_step(c.s));
  // An empty queue shows that the prompt took the ESC within that step.
  EXPECT_TRUE(c.platform.keys.empty());
  // The abandoned prompt must not store anything, so the setting is still 2.
  EXPECT_EQ(c.s.decimal_places, 2);
  // The ESC is a string of its own because in "\x1b7" the 7 would be read as one more hex digit of
  // the escape.
  c.type(std::string(1, key::escape) + "7");
  EXPECT_EQ(c.platform.backgrounds, 1);
  // Had the entry of 5 still been open, the 7 would have extended it to 57. As a new number it
  // goes into x and lifts the 5 to y.
  EXPECT_EQ(c.s.stack_x, 7);  // the activation ended the number entry
  EXPECT_EQ(c.s.stack_y, 5);
}

}  // namespace

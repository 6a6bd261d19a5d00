// Two-number operations, ENTER / EQUALS and algebraic entry.
#include "engine/two_number_ops.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/commands.h"
#include "engine/math_functions.h"
#include "printer/tape.h"
#include "screen/messages.h"
#include "screen/register_windows.h"

namespace {

// The common end of every operation: y already holds the result.
void finish_operation(CalculatorState& s) {
  s.last_x = drop_value(s);
  tape_result(s);
  end_command(s);
  draw_stack(s);
}

void fail(CalculatorState& s, const char* text) {
  show_error(s, text);
  end_command(s);
}

void integer_operation(CalculatorState& s, const KeyCommand& cmd) {
  if (!is_whole_32(s.stack_x) || !is_whole_32(s.stack_y)) return fail(s, "Illegal argument.");
  if (cmd.key == '%' && s.stack_x == 0) return fail(s, "Divide by zero.");
  show_message(s, cmd.message);
  tape_operands(s, cmd.tape);
  const auto y = static_cast<std::int32_t>(s.stack_y);
  const auto x = static_cast<std::int32_t>(s.stack_x);
  std::int32_t r = 0;
  switch (cmd.key) {
    case '%': r = y % x; break;
    case '&': r = y & x; break;
    case '|': r = y | x; break;
    default: r = y ^ x; break;
  }
  s.stack_y = r;
  finish_operation(s);
}

void power_operation(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  const double r = checked_power(s, s.stack_y, s.stack_x);
  if (s.math_error) return show_math_error(s);
  tape_operands(s, cmd.tape);
  s.stack_y = r;
  finish_operation(s);
}

void arithmetic_operation(CalculatorState& s, const KeyCommand& cmd) {
  if (cmd.key == '/' && s.stack_x == 0) return fail(s, "Divide by zero.");
  show_message(s, cmd.message);
  tape_operands(s, cmd.tape);
  switch (cmd.key) {
    case '+': s.stack_y += s.stack_x; break;
    case '-': s.stack_y -= s.stack_x; break;
    case '*': s.stack_y *= s.stack_x; break;
    default: s.stack_y /= s.stack_x; break;
  }
  finish_operation(s);
}

}  // namespace

void perform_operator(CalculatorState& s) {
  const int op = s.pending_operator;
  const KeyCommand* cmd = op > 0 && op < 256 ? find_command(static_cast<KeyCode>(op), false) : nullptr;
  if (!cmd || cmd->handler != operator_key) return;
  switch (op) {
    case '+':
    case '-':
    case '*':
    case '/':
      return arithmetic_operation(s, *cmd);
    case '^':
      return power_operation(s, *cmd);
    default:
      return integer_operation(s, *cmd);
  }
}

void operator_key(CalculatorState& s, const KeyCommand& cmd) {
  if (reverse_polish(s)) {
    s.pending_operator = cmd.key;
    perform_operator(s);
    return;
  }
  if (s.pending_operator) perform_operator(s);
  s.pending_operator = cmd.key;
  s.repeat_operator = 0;
  // The first operand goes into y (and z and t); the second, when typed,
  // overwrites the copy left in x.
  s.lift_disabled = 0;
  push_value(s, s.stack_x);
  draw_stack(s);
  s.lift_disabled = 1;
  s.start_new_number = 1;
  s.point_entered = 0;
  show_message(s, std::string(1, static_cast<char>(cmd.key)));
}

void equals_key(CalculatorState& s, const KeyCommand& cmd) {
  if (reverse_polish(s)) {
    show_message(s, cmd.message);
    s.lift_disabled = 0;
    push_value(s, s.stack_x);
    draw_stack(s);
    tape_x(s, cmd.tape);
    s.lift_disabled = 1;
    s.start_new_number = 1;
    s.point_entered = 0;
    return;
  }
  if (s.pending_operator) {
    perform_operator(s);
    s.repeat_operator = s.pending_operator;
    s.pending_operator = 0;
  } else if (s.repeat_operator) {
    s.pending_operator = s.repeat_operator;
    perform_operator(s);
    s.pending_operator = 0;
  }
}

// The three stack primitives every command moves the stack with.
#include "engine/state.h"

#include "platform/platform.h"

// Moves values up and down the registers x, y, z and t; push_value obeys lift_disabled, which
// end_command leaves set in algebraic entry and clear in reverse Polish.
CalculatorState::CalculatorState() = default;
CalculatorState::~CalculatorState() = default;

void push_value(CalculatorState& s, double value) {
  if (!s.lift_disabled) {
    if (reverse_polish(s)) {
      s.stack_t = s.stack_z;
      s.stack_z = s.stack_y;
      s.stack_y = s.stack_x;
    } else {
      s.stack_t = s.stack_z = s.stack_y = s.stack_x;
    }
  }
  s.stack_x = value;
}

double drop_value(CalculatorState& s) {
  double old = s.stack_x;
  s.stack_x = s.stack_y;
  s.stack_y = s.stack_z;
  // t keeps its value, so x to t holding 1 2 3 4 become 2 3 4 4.
  s.stack_z = s.stack_t;
  return old;
}

void end_command(CalculatorState& s) {
  s.start_new_number = true;
  s.lift_disabled = false;
  s.point_entered = false;
  if (!reverse_polish(s)) s.lift_disabled = true;
}

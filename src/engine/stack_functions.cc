// Stack manipulation and one-number functions.
#include <cmath>
#include <utility>

#include "engine/commands.h"
#include "engine/math_functions.h"
#include "printer/tape.h"
#include "screen/messages.h"
#include "screen/register_windows.h"

namespace {

// A result that is not a number is refused as a domain error, so x never
// becomes one through a one-number function.
bool refused(CalculatorState& s, double result) {
  if (s.math_error == 0 && std::isnan(result)) s.math_error = kDomainError;
  if (s.math_error == 0) return false;
  show_math_error(s);
  return true;
}

// x takes r: tape entries around it, last x, the end of the command.
void replace_x(CalculatorState& s, const KeyCommand& cmd, double r, bool keep_last_x = false) {
  tape_x(s, cmd.tape);
  if (!keep_last_x) s.last_x = s.stack_x;
  s.stack_x = r;
  end_command(s);
  draw_x(s);
  tape_result(s);
}

// The functions that follow the common pattern: the result from x, the
// error check, and for the inverse functions the conversion to degrees.
void checked_function(CalculatorState& s, const KeyCommand& cmd) {
  const double x = s.stack_x;
  const double angle = s.degrees ? to_radians(x) : x;
  bool inverse = false;
  double r = 0;
  if (!cmd.shifted) {
    switch (cmd.key) {
      case 'c': r = checked_cosine(s, angle); break;
      case 's': r = checked_sine(s, angle); break;
      case 't': r = checked_tangent(s, angle); break;
      case 'l': r = checked_log10(s, x); break;
      case 'n': r = checked_log(s, x); break;
      case 'q': r = checked_sqrt(s, x); break;
      default: return;
    }
  } else {
    inverse = cmd.key == 'c' || cmd.key == 's' || cmd.key == 't';
    switch (cmd.key) {
      case 'c': r = arc_cosine(s, x); break;
      case 's': r = arc_sine(s, x); break;
      case 't': r = std::atan(x); break;
      case 'l': r = std::pow(10.0, x); break;
      case 'n': r = std::exp(x); break;
      default: return;
    }
  }
  if (refused(s, r)) return;
  if (inverse && s.degrees) r = to_degrees(r);
  replace_x(s, cmd, r);
}

void factorial(CalculatorState& s, const KeyCommand& cmd) {
  const double x = s.stack_x;
  if (!(x == std::floor(x)) || x < 0) {
    show_error(s, "Illegal argument.");
    end_command(s);
    return;
  }
  if (x > 170) {
    show_error(s, "Overflow.");
    end_command(s);
    return;
  }
  show_message(s, cmd.message);
  double r = 1;
  const int n = static_cast<int>(x);
  for (int i = 1; i <= n; ++i) r *= i;
  replace_x(s, cmd, r);
}

void reciprocal(CalculatorState& s, const KeyCommand& cmd) {
  if (s.stack_x == 0) {
    show_error(s, "Divide by zero.");
    return;
  }
  show_message(s, cmd.message);
  double r = 1 / s.stack_x;
  if (refused(s, r)) return;
  replace_x(s, cmd, r, true);
}

// Square, integer and fractional part: no range checks of their own.
void plain_function(CalculatorState& s, const KeyCommand& cmd, double r) {
  show_message(s, cmd.message);
  if (refused(s, r)) return;
  replace_x(s, cmd, r);
}

// The angle of the point (x, y) in (-pi, pi], from arc tangents of the
// smaller over the larger co-ordinate.
double polar_angle(double x, double y) {
  double theta;
  if (std::fabs(x) > std::fabs(y)) {
    theta = std::atan(y / x);
  } else if (x == 0) {
    theta = y > 0 ? kPi / 2 : -kPi / 2;
  } else {
    double phi = std::atan(x / y);
    theta = (phi > 0 || (phi == 0 && y > 0)) ? kPi / 2 - phi : -kPi / 2 - phi;
  }
  if (x < 0) theta += y < 0 ? -kPi : kPi;
  return theta;
}

// x and y take the converted pair; last x takes the old x.
void store_pair(CalculatorState& s, double nx, double ny) {
  if (refused(s, std::isnan(nx) ? nx : ny)) return;
  s.last_x = s.stack_x;
  s.stack_x = nx;
  s.stack_y = ny;
  end_command(s);
  draw_y_x(s);
  tape_result_pair(s);
}

void rectangular_to_polar(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  tape_operands(s, cmd.tape);
  const double x = s.stack_x, y = s.stack_y;
  if (x == 0 && y == 0) return store_pair(s, x, y);
  double theta = polar_angle(x, y);
  if (s.degrees) theta = to_degrees(theta);
  store_pair(s, std::sqrt(x * x + y * y), theta);
}

void polar_to_rectangular(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  tape_operands(s, cmd.tape);
  const double radius = s.stack_x;
  const double theta = s.degrees ? to_radians(s.stack_y) : s.stack_y;
  store_pair(s, radius * std::cos(theta), radius * std::sin(theta));
}

// Pi and last x: a value brought onto the stack under the lift flags.
void bring_value(CalculatorState& s, const KeyCommand& cmd, double value) {
  show_message(s, cmd.message);
  const bool overwrites = s.lift_disabled != 0;
  push_value(s, value);
  if (overwrites)
    draw_x(s);
  else
    draw_stack(s);
  end_command(s);
  tape_x(s, cmd.tape);
}

void angle_mode(CalculatorState& s, const KeyCommand& cmd, int degrees) {
  show_message(s, "");
  s.degrees = degrees;
  draw_status_line(s);
  tape_text(s, cmd.tape);
}

}  // namespace

void change_sign(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  tape_x(s, cmd.tape);
  s.stack_x = -s.stack_x;
  draw_x(s);
  tape_result(s);
}

void one_number_function(CalculatorState& s, const KeyCommand& cmd) {
  const double x = s.stack_x;
  if (cmd.shifted) {
    switch (cmd.key) {
      case 'k': return polar_to_rectangular(s, cmd);
      case 'q': return plain_function(s, cmd, x * x);
      default: break;
    }
  } else {
    switch (cmd.key) {
      case '!': return factorial(s, cmd);
      case 'o': return reciprocal(s, cmd);
      case 'k': return rectangular_to_polar(s, cmd);
      case 'i': return plain_function(s, cmd, std::trunc(x));
      case 'f': return plain_function(s, cmd, x - std::trunc(x));
      default: break;
    }
  }
  show_message(s, cmd.message);
  checked_function(s, cmd);
}

void last_x_key(CalculatorState& s, const KeyCommand& cmd) { bring_value(s, cmd, s.last_x); }
void pi_key(CalculatorState& s, const KeyCommand& cmd) { bring_value(s, cmd, kPi); }

void roll_down(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  const double old_x = drop_value(s);
  if (reverse_polish(s))
    s.stack_t = old_x;
  else
    s.stack_y = old_x;
  end_command(s);
  draw_stack(s);
  tape_x(s, cmd.tape);
}

void roll_up(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  end_command(s);
  if (reverse_polish(s)) {
    push_value(s, s.stack_t);
  } else {
    // A lifting push of the old y: the visible x and y change places.
    s.lift_disabled = 0;
    push_value(s, s.stack_y);
    s.lift_disabled = 1;
  }
  draw_stack(s);
  tape_x(s, cmd.tape);
}

void exchange_xy(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  std::swap(s.stack_x, s.stack_y);
  end_command(s);
  draw_y_x(s);
  tape_x(s, cmd.tape);
}

void clear_x(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  s.stack_x = 0;
  s.point_entered = 0;
  s.lift_disabled = 1;
  s.start_new_number = 1;
  draw_x(s);
  tape_text(s, cmd.tape);
}

void clear_stack(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  s.repeat_operator = s.saved_operator = s.pending_operator = 0;
  s.stack_x = s.stack_y = s.stack_z = s.stack_t = 0;
  end_command(s);
  draw_stack(s);
  tape_text(s, cmd.tape);
}

void degrees_mode(CalculatorState& s, const KeyCommand& cmd) { angle_mode(s, cmd, 1); }
void radians_mode(CalculatorState& s, const KeyCommand& cmd) { angle_mode(s, cmd, 0); }

void debug_mode(CalculatorState& s, const KeyCommand&) {
  show_message(s, "");
  s.debug = !s.debug;
  draw_status_line(s);
  draw_y_x(s);
}

// The stack and last x as one value, for tests of commands that must not
// move them.
#pragma once

#include <ostream>

#include "engine/state.h"

struct StackValues {
  double x, y, z, t, last_x;
  bool operator==(const StackValues&) const = default;
};

inline StackValues stack_values(const CalculatorState& s) {
  return {s.stack_x, s.stack_y, s.stack_z, s.stack_t, s.last_x};
}

inline void set_stack(CalculatorState& s, StackValues v) {
  s.stack_x = v.x, s.stack_y = v.y, s.stack_z = v.z, s.stack_t = v.t, s.last_x = v.last_x;
}

inline std::ostream& operator<<(std::ostream& out, const StackValues& v) {
  return out << "x " << v.x << " y " << v.y << " z " << v.z << " t " << v.t << " last x " << v.last_x;
}

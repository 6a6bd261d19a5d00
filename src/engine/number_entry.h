// Number entry: digits in the input base, the point, the exponent.
#pragma once

#include "engine/state.h"

// A digit key of value 0..15; refused (bell) when not below the input base.
void enter_digit(CalculatorState& s, int value);
void enter_point(CalculatorState& s);

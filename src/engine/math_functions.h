// The checked mathematical functions: each returns its result and sets
// math_error (a domain or a range error) where the argument is out of range.
#pragma once

#include <cmath>

#include "engine/state.h"

// Angles: degrees become radians as x / 180 x pi, radians degrees as
// r / pi x 180, with the calculator's own pi.
inline double to_radians(double degrees) { return degrees / 180 * kPi; }
inline double to_degrees(double radians) { return radians / kPi * 180; }

// A whole number that fits a 32-bit signed integer (|v| <= 2147483647).
inline bool is_whole_32(double v) { return v == std::floor(v) && std::fabs(v) <= 2147483647.0; }

// Arguments in radians. Cosine and sine are limited to [-1, 1].
double checked_cosine(CalculatorState& s, double radians);
double checked_sine(CalculatorState& s, double radians);
double checked_tangent(CalculatorState& s, double radians);
double arc_sine(CalculatorState& s, double v);
double arc_cosine(CalculatorState& s, double v);
double checked_log(CalculatorState& s, double v);    // natural
double checked_log10(CalculatorState& s, double v);  // ln v x log10(e)
double checked_sqrt(CalculatorState& s, double v);

// y to the power x: y > 0 any x; y = 0 only x > 0 (result 0); y < 0 only x
// whole within 32 bits, the sign following odd x. Otherwise a domain error.
double checked_power(CalculatorState& s, double y, double x);

// Numbers as text: the decimal text through number_format, and text in a
// base from 2 to 16.
#pragma once

#include <string>

#include "engine/state.h"

// number_format from integer_width and decimal_places: "%<w>.<p>f ".
void build_number_format(CalculatorState& s);
std::string decimal_text(const CalculatorState& s, double value);
std::string number_text(const CalculatorState& s, double value, int base);
// decimal_text when base is 10, otherwise number_text in that base.
std::string base_text(const CalculatorState& s, double value, double base);

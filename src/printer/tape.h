// Tape entries: each does nothing unless the tape is on.
#pragma once

#include <string_view>

#include "engine/state.h"

void tape_text(CalculatorState& s, std::string_view label);
void tape_x(CalculatorState& s, std::string_view label);
void tape_operands(CalculatorState& s, std::string_view label);
void tape_result(CalculatorState& s);
void tape_result_pair(CalculatorState& s);

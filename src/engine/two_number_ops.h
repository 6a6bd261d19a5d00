// Two-number operations on y and x.
#pragma once

#include "engine/state.h"

// Carries out pending_operator on y and x; nothing when it is 0.
void perform_operator(CalculatorState& s);

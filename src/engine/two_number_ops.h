// Two-number operations on y and x.
#pragma once

#include "engine/state.h"

// Carries out the operation of the pending operator's row on y and x;
// nothing when no operator is pending.
void perform_operator(CalculatorState& s);

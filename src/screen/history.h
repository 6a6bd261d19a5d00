// The operation history: the last 72 characters keyed.
#pragma once

#include "engine/state.h"

// Called by read_key for every key it returns.
void history_append(CalculatorState& s, KeyCode k);

// The printer: port choice, readiness, the open stream.
#pragma once

#include "engine/state.h"

void close_printer(CalculatorState& s);

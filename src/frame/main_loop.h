// The activation point, the main loop and the exit routine.
#pragma once

#include "engine/state.h"

// Resets the screen (grey on black, cursor at 0,0, visible) and ends the
// program by throwing ProgramExit, which main turns into the exit code.
[[noreturn]] void exit_program(CalculatorState& s, int code);

// What every start and every pop-up does before the main loop.
void activate(CalculatorState& s);

// Reads and dispatches keys for ever.
[[noreturn]] void main_loop(CalculatorState& s);

// From the activation point on: activation, main loop, and back to the
// activation point after each ESC in resident mode. Returns the exit code.
int run_calculator(CalculatorState& s, char hot_key_letter);

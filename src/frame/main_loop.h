// The activation point, the main loop and the exit routine.
#pragma once

#include "engine/state.h"

// Resets the screen (grey on black, cursor at 0,0, visible) and ends the
// program by throwing ProgramExit, which main turns into the exit code.
[[noreturn]] void exit_program(CalculatorState& s, int code);

// What every start and every pop-up does before the main loop.
void activate(CalculatorState& s);

// One turn of the main loop, the same for the program and for the tests:
// clear math_error, read one key, dispatch it. Returns false when ESC in
// resident mode abandoned the command in progress (the caller goes back to
// the activation point), true otherwise. ESC when not resident ends the
// program by throwing ProgramExit.
bool main_loop_step(CalculatorState& s);

// From the activation point on: activation, main loop steps, and back to
// the activation point after each ESC in resident mode. Returns the exit
// code.
int run_calculator(CalculatorState& s, char hot_key_letter);

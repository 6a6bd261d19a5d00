// Register windows: one screen row per register, cut at column 77 inside
// the frame. Each window draws nothing while a macro replays, and only when
// its screen is showing.
#pragma once

#include "engine/state.h"

void draw_register_line(CalculatorState& s, int column, int row, char letter, double value);
void draw_stack(CalculatorState& s);
void draw_y_x(CalculatorState& s);
void draw_x(CalculatorState& s);
// selector: 'a' for all rows, or 'n', 'i', 's', 't', 'p'.
void draw_financial(CalculatorState& s, char selector);
void draw_summation(CalculatorState& s);
// selector: 'a' for all rows, or a register number 0..9.
void draw_memory(CalculatorState& s, int selector);
void draw_hex_words(CalculatorState& s, double value);
// Every window: the stack and all rows of the memory, financial and
// summation windows (each only where its screen shows).
void draw_all_registers(CalculatorState& s);

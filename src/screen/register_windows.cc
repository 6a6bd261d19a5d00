// Register windows.
#include "screen/register_windows.h"

void draw_register_line(CalculatorState&, int, int, char, double) {}
void draw_stack(CalculatorState&) {}
void draw_y_x(CalculatorState&) {}
void draw_x(CalculatorState&) {}
void draw_financial(CalculatorState&, char) {}
void draw_summation(CalculatorState&) {}
void draw_memory(CalculatorState&, int) {}
void draw_hex_words(CalculatorState&, double) {}

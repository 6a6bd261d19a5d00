// Running summation statistics.
#include "engine/commands.h"

void sum_plus(CalculatorState&, const KeyCommand&) {}
void sum_minus(CalculatorState&, const KeyCommand&) {}
void clear_summation(CalculatorState&, const KeyCommand&) {}

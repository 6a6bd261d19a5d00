// Number entry: digits in the input base, the point and the exponent key.
#include "engine/number_entry.h"

#include "engine/commands.h"

void enter_digit(CalculatorState&, int) {}
void enter_point(CalculatorState&) {}
void enter_exponent(CalculatorState&, const KeyCommand&) {}

// Two-number operations, ENTER / EQUALS and algebraic entry.
#include "engine/commands.h"

void equals_key(CalculatorState&, const KeyCommand&) {}
void operator_key(CalculatorState&, const KeyCommand&) {}

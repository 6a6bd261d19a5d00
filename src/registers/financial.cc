// The financial worksheet: store-or-solve keys, the rate search, the period.
#include "engine/commands.h"

void financial_key(CalculatorState&, const KeyCommand&) {}
void clear_financial(CalculatorState&, const KeyCommand&) {}
void change_period(CalculatorState&, const KeyCommand&) {}

// The b (bases) and d (display format) questions.
#include "engine/commands.h"

void choose_bases(CalculatorState&, const KeyCommand&) {}
void choose_display(CalculatorState&, const KeyCommand&) {}

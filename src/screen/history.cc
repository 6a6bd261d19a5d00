// The operation history ring and the h command.
#include "screen/history.h"

#include "engine/commands.h"

void history_append(CalculatorState&, KeyCode) {}
void show_history(CalculatorState&, const KeyCommand&) {}

// The macro editor on the message row.
#include "engine/commands.h"

void macro_editor(CalculatorState&, const KeyCommand&) {}

// The perpetual calendar.
#include "engine/commands.h"

void run_calendar(CalculatorState&, const KeyCommand&) {}

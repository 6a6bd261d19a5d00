// The printer menu and the register print-outs.
#include "engine/commands.h"

void printer_menu(CalculatorState&, const KeyCommand&) {}

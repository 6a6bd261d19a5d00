// The ten memory registers: write with store arithmetic, recall, clear.
#include "engine/commands.h"

void recall_register(CalculatorState&, const KeyCommand&) {}
void write_memory(CalculatorState&, const KeyCommand&) {}
void clear_memory(CalculatorState&, const KeyCommand&) {}

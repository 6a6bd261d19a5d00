// Reading and saving the macro-and-colour file.
#include "macros/macro_file.h"

#include "engine/commands.h"

int read_macro_file(CalculatorState&, const std::string&) { return 0; }
void save_macro_file(CalculatorState&, const KeyCommand&) {}

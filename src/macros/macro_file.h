// The macro-and-colour file: 14 colour lines, 3 spare lines, 10 macro lines.
#pragma once

#include <string>

#include "engine/state.h"

// Reads the colours and macros from the file's bytes. Returns 0, or the
// number 1..10 of a macro line that is too long (the caller reports it and
// ends the program).
int read_macro_file(CalculatorState& s, const std::string& contents);

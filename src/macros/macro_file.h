// The macro-and-colour file: a title line, 14 colour lines, a second title,
// the ten function-key macros and a closing line, each ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "engine/state.h"

// Reads the colours and macros from the file's bytes. Returns 0, or the
// number 1..10 of a macro line that is too long (the caller reports it and
// ends the program).
int read_macro_file(CalculatorState& s, const std::string& contents);

// "qel." + style letter + digit: the file in the current directory.
std::string macro_file_name(char style, char digit);
// The file's bytes for the current colours and macros.
std::string macro_file_contents(const CalculatorState& s);

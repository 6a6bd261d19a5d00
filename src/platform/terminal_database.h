// Look-ups in the terminfo database, kept apart from the drawing code
// because the database header defines every capability name as a macro.
#pragma once

#include <string>

// Whether `term` is a terminal type the database knows; writes nothing to
// the terminal. On failure `error` says why in one line.
bool terminal_type_known(const std::string& term, std::string& error);

// A string capability of the current terminal ("" when it has none).
std::string terminal_string(const char* name);

// Whether terminal type `term` has an alternate screen (smcup), looked up
// without disturbing the current terminal.
bool terminal_has_alternate_screen(const std::string& term);

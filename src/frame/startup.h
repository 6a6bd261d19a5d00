// Start-up: the co-processor report, the switches, the macro-and-colour
// file, the monochrome adjustment, the number format, the banner.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/state.h"
#include "frame/switches.h"

// Appends the co-processor report to `out`.
void check_coprocessor(std::string& out);

// Resolves entry_style from which file exists and returns the name of the
// file to read ("" when none opens). Looks in the current directory only;
// only a readable regular file counts (a FIFO, a device or a directory
// under the name is no file).
std::string choose_macro_file(CalculatorState& s, char macro_digit);

void monochrome_adjustment(ColourTable& colours);

// Everything before the first screen; what goes to standard output is
// appended to `out`. Returns an exit code when the program must end before
// any screen (a macro line too long in the file).
std::optional<int> start_up(CalculatorState& s, std::string_view switch_word, std::string& out,
                            SwitchChoices& choices);


// `qel s` inside the shell of a resident QEL, which names itself in the
// shell's environment as QEL_RESIDENT (`resident_env`, null when unset):
// the one-line refusal, or nothing when the program may go on. An empty
// QEL_RESIDENT counts as unset.
std::optional<std::string> nesting_refusal(bool resident, const char* resident_env);

// The switch word of the command line.
#pragma once

#include <string_view>

#include "engine/state.h"

struct SwitchChoices {
  char macro_digit = '0';
  char hot_key_letter = 'C';
};

// Examines the word one character at a time; upper case counts as lower
// case, unknown characters are ignored, a later switch overrides an earlier
// one. Sets entry_style, resident, direct_video, retrace_wait,
// colour_display and hot_key_code.
SwitchChoices apply_switch_word(CalculatorState& s, std::string_view word);

// The keyboard scan code of a letter key, 'A'..'Z'.
int letter_scan_code(char upper_letter);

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
// one. Sets entry_style, resident and colour_display; b and f are accepted
// and change nothing.
SwitchChoices apply_switch_word(CalculatorState& s, std::string_view word);

// The key path: every key the calculator acts on comes through read_key and
// is routed by dispatch_key.
#pragma once

#include "engine/key_map.h"

// Translations applied to every key, from a macro or the keyboard:
// space, LF and CR become '=', ',' becomes '*', TAB becomes '+'.
KeyCode translate_key(KeyCode k);

// One key from the keyboard (showing the screen first); no translation.
KeyCode read_keystroke(CalculatorState& s);

// One key from the running macro or the keyboard: translated, ESC handled
// (resident: throws ReturnToActivation; otherwise exit_program(0)),
// recorded into a macro being defined, appended to the history.
KeyCode read_key(CalculatorState& s);

void dispatch_key(CalculatorState& s, KeyCode k);
void execute_command(CalculatorState& s, KeyCode k);
void execute_shifted(CalculatorState& s, KeyCode k);

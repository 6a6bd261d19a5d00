// Macro recording and replay: the hooks read_key runs for every key and the
// keys dispatch_key routes here.
#pragma once

#include "engine/state.h"

// Before each key read while defining: the 66-code warning, the 76-code end.
void check_definition_space(CalculatorState& s);
// While replaying: the next code into `k` and true; false when the replay
// has just ended (the key then comes from the keyboard).
bool next_macro_key(CalculatorState& s, KeyCode& k);
void record_key(CalculatorState& s, KeyCode k);
void unrecord_keys(CalculatorState& s, int count);
void run_function_key(CalculatorState& s, KeyCode k);
void macro_function_mark(CalculatorState& s);
void macro_comment(CalculatorState& s);

// The base and display-format questions.
#pragma once

#include "engine/state.h"

// Reads keys until one names a base: '=' gives -1 (keep the base), '2'-'9'
// 2-9, '0' 10, 'a'-'f' or 'A'-'F' 10-15, 'h' or 'H' 16; others ring the bell.
int read_base_key(CalculatorState& s);

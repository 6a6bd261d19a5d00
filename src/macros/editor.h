// The macro editor's drawing pieces (the editor itself is the M command).
#pragma once

#include "engine/state.h"

// The editor's title in place of the status row.
void draw_editor_title(CalculatorState& s);
// Removes the code at macro_position, shows the text, puts the caret back.
void delete_at_cursor(CalculatorState& s);

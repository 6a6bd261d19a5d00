// Macro recording and replay.
#include "macros/recording.h"

#include "engine/commands.h"

void check_definition_space(CalculatorState&) {}

bool next_macro_key(CalculatorState& s, KeyCode&) {
  s.macro_playing = 0;
  return false;
}

void record_key(CalculatorState& s, KeyCode k) {
  if (s.macro_position < 0 || s.macro_position >= kMacroLength) return;
  s.macro_buffer[s.macro_position++] = k;
  s.macro_buffer[s.macro_position] = 0;
}

void unrecord_keys(CalculatorState& s, int count) {
  s.macro_position = s.macro_position > count ? s.macro_position - count : 0;
  s.macro_buffer[s.macro_position] = 0;
}

void run_function_key(CalculatorState&, KeyCode) {}
void macro_function_mark(CalculatorState&) {}
void macro_comment(CalculatorState&) {}
void run_macro_buffer(CalculatorState&, const KeyCommand&) {}
void start_or_end_definition(CalculatorState&, const KeyCommand&) {}
void show_function_key(CalculatorState&, const KeyCommand&) {}

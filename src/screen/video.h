// Video services over the 80 x 25 cell buffer in CalculatorState::video.
// Text runs on into the next row at column 80 and the cursor ends after it,
// as on a PC text buffer written directly. Cells past the saved region
// (2048 cells) are never written.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/state.h"

void set_cursor(CalculatorState& s, int row, int column);
// Characters from the cursor on; each cell keeps its attribute.
void put_text(CalculatorState& s, std::string_view text);
// Characters from the cursor on, each with `attribute`.
void put_text_attr(CalculatorState& s, std::string_view text, std::uint8_t attribute);
// One character at the cursor, attribute unchanged; the column advances.
void put_char(CalculatorState& s, std::uint8_t ch);
// The character under the cursor; a 0 byte reads as a blank.
std::uint8_t get_char(CalculatorState& s);
// Every cell becomes a blank with current_attribute.
void clear_screen(CalculatorState& s);
// The last column inside the frame, which stands in columns 0, 78 and 79.
constexpr int kLastInsideColumn = 77;
// Columns 1 to kLastInsideColumn of `row` become blanks with
// current_attribute.
void clear_line(CalculatorState& s, int row);
void hide_cursor(CalculatorState& s);
void show_cursor(CalculatorState& s);

// Reading cells back (tests, the macro editor's caret, the back ends).
std::uint8_t cell_char(const VideoState& v, int row, int column);
std::uint8_t cell_attr(const VideoState& v, int row, int column);

// The bell through the platform.
void beep(CalculatorState& s);

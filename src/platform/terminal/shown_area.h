// How much of the 80 x 25 cell buffer a terminal of a given size shows.
// Everything the calculator draws lies in rows 0 to 23 and columns 0 to 78;
// row 24 holds only the frame's bottom line and column 79 stays blank, so a
// terminal of 79 x 24 shows the whole screen but for that line.
#pragma once

constexpr int kLeastRows = 24;
constexpr int kLeastColumns = 79;

struct ShownArea {
  int rows = 0;  // 0 when the terminal is too small: the size notice instead
  int columns = 0;
  bool fits() const { return rows > 0; }
  bool contains(int row, int column) const { return row >= 0 && row < rows && column >= 0 && column < columns; }
};

// The top-left part of the cell buffer shown on a terminal of
// `terminal_rows` x `terminal_columns`.
ShownArea shown_area(int terminal_rows, int terminal_columns);

// The part of the cell buffer a terminal shows.
#include "platform/terminal/shown_area.h"

#include <algorithm>

#include "platform/machine_types.h"

ShownArea shown_area(int terminal_rows, int terminal_columns) {
  if (terminal_rows < kLeastRows || terminal_columns < kLeastColumns) return {};
  return {std::min(terminal_rows, kScreenRows), std::min(terminal_columns, kScreenColumns)};
}

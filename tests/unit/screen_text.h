// Reading the inside of the frame: columns up to 77, trailing blanks cut.
#pragma once

#include <string>

#include "headless.h"

inline std::string inner(const Calc& c, int row, int column = 2) {
  std::string t = c.row(row).substr(static_cast<std::size_t>(column), static_cast<std::size_t>(78 - column));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
inline std::string message_text(const Calc& c) { return inner(c, 10); }

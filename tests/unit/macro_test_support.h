// Small helpers shared by the macro and history tests.
#pragma once

#include <string>

#include "headless.h"
#include "macros/recording.h"

// Columns 2 to 77 of a row (inside the frame), trailing blanks removed.
inline std::string inside(const Calc& c, int row) {
  std::string t = c.row(row).substr(2, 76);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
inline std::string message(const Calc& c) { return inside(c, 10); }
inline std::string status(const Calc& c) { return inside(c, 3); }

inline std::string buffer(const Calc& c) { return std::string(macro_text(c.s.macro_buffer)); }

inline void set_macro(Calc& c, int entry, const std::string& text) {
  c.s.macros[entry].fill(0);
  for (std::size_t i = 0; i < text.size() && i < kMacroLength; ++i)
    c.s.macros[entry][i] = static_cast<std::uint8_t>(text[i]);
}

inline std::string fkey(int n) { return std::string(1, static_cast<char>(key::f1 + n - 1)); }

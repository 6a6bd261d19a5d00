// The message row's text inside the frame (columns 2 to 77), trailing
// blanks removed.
#pragma once

#include <string>

#include "headless.h"

inline std::string message_text(const Calc& c) {
  std::string t = c.row(10).substr(2, 76);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

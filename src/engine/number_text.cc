// Number text in decimal and in bases 2 to 16.
#include "engine/number_text.h"

#include <cstdio>

void build_number_format(CalculatorState& s) {
  char text[32];
  std::snprintf(text, sizeof text, "%%%d.%df ", s.integer_width + s.decimal_places + 1, s.decimal_places);
  s.number_format = text;
}

std::string decimal_text(const CalculatorState&, double) { return ""; }
std::string number_text(const CalculatorState&, double, int) { return ""; }

std::string base_text(const CalculatorState& s, double value, double base) {
  return base == 10 ? decimal_text(s, value) : number_text(s, value, static_cast<int>(base));
}

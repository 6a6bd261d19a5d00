// The key lists shown in the lower half of each screen.
#pragma once

#include <span>

struct HelpList {
  int first_row;
  int rows;
  int column_width;
  std::span<const char* const> entries;
};

const HelpList& normal_key_list();
const HelpList& financial_key_list();
const HelpList& summation_key_list();
const HelpList& calendar_key_list();

// The perpetual calendar: years 1 to 10000, Julian up to 1752 and Gregorian
// from 1753 (September 1752 goes from the 2nd to the 14th).
#pragma once

#include <cstdint>

#include "engine/state.h"

// Months are counted as year * 12 + (month - 1).
constexpr std::int32_t kFirstCalendarMonth = 12;      // January of year 1
constexpr std::int32_t kLastCalendarMonth = 120011;   // December of year 10000

// Today's date in the calendar's counts, read when the calendar starts.
struct CalendarToday {
  std::int32_t month = -1;
  int day = 0;
};

// Weekday of 1 January of `year`: 0 Sunday to 6 Saturday.
int first_weekday_of_year(int year);
// Days in each month of `year`, index 1 to 12 (index 0 unused).
void month_lengths_of_year(int year, int lengths[13]);
// The heading and the 42 day cells of month count `month`.
void draw_month(CalculatorState& s, std::int32_t month, const CalendarToday& today);
// Moves calendar_month by `months` and draws it, or beeps when that would
// leave the years 1 to 10000.
void move_month(CalculatorState& s, int months, const CalendarToday& today);

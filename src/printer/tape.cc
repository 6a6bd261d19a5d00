// The printer tape.
#include "printer/tape.h"

void tape_text(CalculatorState&, std::string_view) {}
void tape_x(CalculatorState&, std::string_view) {}
void tape_operands(CalculatorState&, std::string_view) {}
void tape_result(CalculatorState&) {}
void tape_result_pair(CalculatorState&) {}

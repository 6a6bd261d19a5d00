// The printer tape: the entries the commands print while the tape is on.
// Each entry is one printer operation.
#include "printer/tape.h"

#include "printer/printer.h"

namespace {

bool tape_ready(CalculatorState& s) { return s.print_on && printer_ready(s); }

// The label field, x and a line end; the caller has checked readiness.
// The value and the line end are pieces of their own, written (or reported
// lost) whatever became of the label.
void label_and_x(CalculatorState& s, std::string_view label) {
  print_label(s, label);
  print_value(s, 'x', s.stack_x);
  printer_newline(s);
}

}  // namespace

void tape_text(CalculatorState& s, std::string_view label) {
  PrinterOperation entry(s);
  if (!tape_ready(s)) return;
  if (print_label(s, label)) printer_write(s, "\n");
}

void tape_x(CalculatorState& s, std::string_view label) {
  PrinterOperation entry(s);
  if (!tape_ready(s)) return;
  label_and_x(s, label);
}

void tape_operands(CalculatorState& s, std::string_view label) {
  PrinterOperation entry(s);
  if (!tape_ready(s)) return;
  print_label(s, "");
  print_value(s, 'y', s.stack_y);
  printer_newline(s);
  label_and_x(s, label);
}

void tape_result(CalculatorState& s) {
  PrinterOperation entry(s);
  if (!tape_ready(s)) return;
  tape_x(s, "------");
  printer_newline(s);
}

void tape_result_pair(CalculatorState& s) {
  PrinterOperation entry(s);
  if (!tape_ready(s)) return;
  tape_operands(s, "------");
  printer_newline(s);
}

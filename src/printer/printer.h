// The printer: port choice, readiness, the open stream and the pieces every
// tape line and print-out is built from. Line ends go out as CR LF.
#pragma once

#include <string_view>

#include "engine/state.h"

// Sets printer_number (0..2) and printer_name ("LPT1".."LPT3").
void select_printer(CalculatorState& s, int number);

// One printer operation the user triggers (a tape entry, a print-out), for
// the lifetime of this object. The first write of it that fails (the
// printer took nothing in time, or refused the bytes) is reported; the rest
// of the operation is then skipped at once, without another wait or report.
// Operations nest; the outermost one counts. The stream, when open, is
// told where the operation starts: its writes share one time bound.
class PrinterOperation {
 public:
  explicit PrinterOperation(CalculatorState& s);
  ~PrinterOperation();
  PrinterOperation(const PrinterOperation&) = delete;
  PrinterOperation& operator=(const PrinterOperation&) = delete;

 private:
  CalculatorState& s_;
};

// True when the port's status says selected and not out of paper; otherwise
// "Printer LPTn not ready." and the bell. False without a report once the
// operation under way has lost a write.
bool printer_ready(CalculatorState& s);
// True when the stream is open or could be opened.
bool open_printer(CalculatorState& s);
void close_printer(CalculatorState& s);

// Writes `text` with each '\n' sent as CR LF, without a readiness check of
// its own. A failed write is reported as the printer not being ready; in an
// operation that has lost a write, nothing is written.
bool printer_write(CalculatorState& s, std::string_view text);
// "%-10s " of the label, without a readiness check of its own.
bool print_label(CalculatorState& s, std::string_view label);

// The writing pieces; each checks readiness first and is skipped when the
// printer is not ready. Each returns false when its text was not printed.
// "%c: " and the value in the input base, then in the conversion base when
// that differs.
bool print_value(CalculatorState& s, char letter, double value);
// A blank label field, then print_value.
bool print_register(CalculatorState& s, char letter, double value);
void printer_newline(CalculatorState& s);

// The printer stream.
#include "printer/printer.h"

#include "platform/platform.h"

void close_printer(CalculatorState& s) { s.printer_file.reset(); }

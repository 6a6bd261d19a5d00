// Printer ports on Linux.
#include "platform/printer_ports.h"

int port_printer_status(int) { return 0; }
std::unique_ptr<PrinterStream> open_port_printer(int) { return nullptr; }

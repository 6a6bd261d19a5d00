// Printer ports LPT1..LPT3 on Linux: each is named by QEL_LPT1..QEL_LPT3
// (default /dev/lp0../dev/lp2): a character device, a file appended to, or
// "|command" fed through a pipe.
#pragma once

#include <memory>

#include "platform/platform.h"

// Status byte for port 0..2 (ready when status & 0x30 == 0x10).
int port_printer_status(int port);
// The open stream for port 0..2, or nullptr.
std::unique_ptr<PrinterStream> open_port_printer(int port);

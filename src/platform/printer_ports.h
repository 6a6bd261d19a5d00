// Printer ports LPT1..LPT3 on Linux. Port n is named by the environment
// variable QEL_LPTn (default /dev/lp0../dev/lp2), whose value is one of:
//   a character device  - ready when the lp driver's status has bit 4 set
//                         and bit 5 clear;
//   a file or a FIFO    - appended to (created if missing, never truncated);
//                         ready when it can be opened for appending (a
//                         FIFO: while a reader is there, the descriptor
//                         of the test kept for the stream that follows);
//   "|command"          - the command run by /bin/sh reads the printed bytes
//                         on its standard input; ready when /bin/sh can be
//                         started. Closing the printer ends its input; the
//                         command is not waited for and finishes on its own.
// A missing path under /dev/ is a missing device, never a file to create.
// No write holds the calculator for more than about a second: bytes the
// target has not taken by then are lost (the write fails), and the port is
// not ready, without further waiting, until it can take bytes again.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

// Status byte for port 0..2 (ready when status & 0x30 == 0x10).
int port_printer_status(int port);
// The open stream for port 0..2, or nullptr.
std::unique_ptr<PrinterStream> open_port_printer(int port);

// The target of port 0..2: the value of QEL_LPTn, or /dev/lp0../dev/lp2.
std::string printer_target(int port);

// Asks an open printer device for its status, like
// ioctl(fd, LPGETSTATUS, status): 0 on success. Tests stand in for the lp
// driver with their own; nullptr restores the ioctl.
using DeviceStatusQuery = int (*)(int fd, int* status);
void set_device_status_query(DeviceStatusQuery query);

// src/platform/ports: the printer ports and what stands behind them.
//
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
//                         started. It runs in a session of its own with no
//                         controlling terminal, its output to /dev/null.
//                         Closing the printer ends its input; the command
//                         is not waited for and finishes on its own, also
//                         after the calculator and its terminal are gone.
// A missing path under /dev/ is a missing device, never a file to create.
// No operation (a tape entry, a print-out, begun on the stream) holds the
// calculator for more than about a second, whatever its number of writes:
// bytes the target has not taken by then are lost (the write fails), and
// the port is not ready, without further waiting, until it can take bytes
// again.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/platform.h"

// A PC printer status byte says "ready" when the printer is selected
// (bit 4) and not out of paper (bit 5).
inline bool printer_status_ready(int status) { return (status & 0x30) == 0x10; }

// The target of port 0..2: the value of QEL_LPTn, or /dev/lp0../dev/lp2.
std::string printer_target(int port);

// Asks an open printer device for its status, like
// ioctl(fd, LPGETSTATUS, status): 0 on success. Tests stand in for the lp
// driver with their own.
using DeviceStatusQuery = int (*)(int fd, int* status);

// The three ports and what they keep between calls: the stream open on each
// (its readiness is asked of that stream) and a FIFO's descriptor kept from
// a readiness test for the stream that follows. The platform owns one; a
// test makes its own.
class LptPorts {
 public:
  LptPorts() = default;
  // Streams still open stay usable; they no longer report to this object.
  ~LptPorts();
  LptPorts(const LptPorts&) = delete;
  LptPorts& operator=(const LptPorts&) = delete;

  // Status byte for port 0..2 (0 for any other number).
  int status(int port);
  bool ready(int port) { return printer_status_ready(status(port)); }
  // The open stream for port 0..2, or nullptr.
  std::unique_ptr<PrinterStream> open(int port);

  // nullptr restores the ioctl.
  void set_device_status_query(DeviceStatusQuery query);

 private:
  class Stream;
  struct WaitingFifo {
    int fd = -1;
    std::string path;
  };

  int device_status(int fd) const;
  int status_descriptor(int port) const;
  int fifo_status(int port, const std::string& path);
  int open_fifo(int port, const std::string& path);
  void drop_waiting_fifo(int port);

  DeviceStatusQuery status_query_ = nullptr;  // nullptr: the ioctl
  std::array<Stream*, 3> open_stream_{};
  std::array<WaitingFifo, 3> waiting_fifo_;
};

// Signals while the calculator holds the terminal: SIGTERM, SIGHUP and
// SIGINT from outside give the terminal back exactly as it was and end the
// program by that signal; SIGWINCH wakes the key wait through a pipe.
#pragma once

#include <string>

#include <termios.h>

// `saved` is set on standard input before the program ends.
void arm_terminal_signals(const termios& saved);
// What a handler writes to `tty_fd` first (attributes off, cursor on,
// alternate screen left).
void set_terminal_leave_sequence(int tty_fd, const std::string& leave);
// Puts back the handlers found before arming.
void disarm_terminal_signals();
// Becomes readable when the terminal was resized; -1 when not armed.
int resize_wake_fd();
// Empties the wake pipe; true when a resize had arrived.
bool take_resize();

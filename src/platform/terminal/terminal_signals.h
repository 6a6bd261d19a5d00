// Signals while the program holds the terminal: SIGTERM, SIGHUP and
// SIGINT from outside give the terminal back exactly as it was and end the
// program by that signal; SIGTSTP gives it back the same way and stops the
// program; SIGCONT takes the terminal again and asks for a new picture;
// SIGWINCH wakes the key wait through a pipe.
#pragma once

#include <atomic>
#include <string>

#include <termios.h>

// `saved` is set on standard input before the program ends or stops; the
// line settings at arming are the program's own, set again when it is
// continued.
void arm_terminal_signals(const termios& saved);
// The line settings of standard input now are the program's own.
void note_terminal_program_modes();
// What a handler writes to `tty_fd` first (attributes off, cursor on,
// alternate screen left), and what it writes there when the program goes
// on after a stop, once the line settings of the moment of the stop are
// back (the alternate screen entered again).
void set_terminal_leave_sequence(int tty_fd, const std::string& leave, const std::string& enter = {});
// For a program whose output another thread follows: a handler writes
// `leave_alternate` while `alternate` (lock-free, kept by that thread) is
// true, `leave` otherwise, and nothing when going on after a stop.
void set_terminal_leave_choice(int tty_fd, const std::string& leave, const std::string& leave_alternate,
                               const std::atomic<bool>* alternate);
// Puts back the handlers found before arming.
void disarm_terminal_signals();
// Becomes readable when the terminal was resized or the program went on
// after a stop; -1 when not armed.
int resize_wake_fd();

struct TerminalWakes {
  bool resized = false;
  bool continued = false;  // after a stop: the terminal shows something else now
};
// Empties the wake pipe and says what had arrived.
TerminalWakes take_wakes();
// How many times the program has been stopped and gone on: whoever shows
// a screen on the terminal sees from a change that others used it since.
unsigned terminal_stops();
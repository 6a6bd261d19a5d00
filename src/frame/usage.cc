// The --help text: switches, files, environment.
#include "frame/usage.h"

// Returns the whole help as one string literal, joined from adjacent quoted pieces. It has static
// storage, so the pointer stays valid for the whole run and must not be freed. Nothing is filled
// in at run time: defaults, file names and screen size are typed out here and must be changed by
// hand when the program changes.
const char* usage_text() {
  // Each line carries its own \n. A comma between pieces would be the comma operator and return
  // only the last one.
  return "Usage: qel [SWITCHES]\n"
         "       qel --help | --version\n"
         "\n"
         "QEL is a keyboard-driven desk calculator for an 80 x 25 terminal.\n"
         "SWITCHES is one word of switch characters (case does not matter; a\n"
         "leading / or - is ignored; a later switch overrides an earlier one):\n"
         "  a      algebraic entry\n"
         "  r      reverse Polish entry (the default when no file says otherwise)\n"
         "  m      monochrome colours\n"
         "  s      resident: run a shell and pop up over it on Ctrl-Alt-C\n"
         "  =L     use Ctrl-Alt-L as the pop-up key (L a letter)\n"
         "  0-9    macro file digit (default 0)\n"
         "  b, f   accepted; change nothing on a terminal\n"
         "\n"
         "Files (current directory):\n"
         "  qel.rN  colours and F1-F10 macros for reverse Polish entry\n"
         "  qel.aN  colours and F1-F10 macros for algebraic entry\n"
         "\n"
         "Environment:\n"
         "  TERM                  the terminal type\n"
         "  SHELL                 the shell hosted in resident mode (default /bin/sh)\n"
         "  QEL_LPT1..QEL_LPT3    printer targets: a device, a file, or |command\n"
         "\n"
         "ESC leaves the calculator. Exit status 0; 2 for a usage or terminal error.\n";
}

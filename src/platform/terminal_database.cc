// terminfo look-ups.
#include "platform/terminal_database.h"

#include <unistd.h>

#include <curses.h>
#include <term.h>

// Looks a terminal type up by loading it with setupterm, reading what is wanted while it is
// current, then making the previous terminal current again and freeing the loaded one.
bool terminal_type_known(const std::string& term, std::string& error) {
  int status = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term.c_str(), STDIN_FILENO, &status) != OK) {
    error = status == -1 ? "the terminal database cannot be found" : "unknown terminal type '" + term + "'";
    return false;
  }
  del_curterm(set_curterm(previous));
  return true;
}

bool terminal_has_alternate_screen(const std::string& term) {
  int status = 0;
  TERMINAL* previous = cur_term;
  if (setupterm(term.c_str(), STDIN_FILENO, &status) != OK) return true;
  bool has = !terminal_string("smcup").empty();
  del_curterm(set_curterm(previous));
  return has;
}

std::string terminal_string(const char* name) {
  char* text = tigetstr(name);
  // tigetstr gives -1 for a name that is no string capability and null for one the terminal lacks.
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return {};
  return text;
}

// terminfo look-ups.
#include "platform/terminal/terminal_database.h"

#include <unistd.h>

#include <curses.h>
#include <term.h>

namespace {
bool has_flag(const char* name) { return tigetflag(name) > 0; }
}  // namespace

std::string missing_abilities(const TerminalAbilities& abilities) {
  std::string missing;
  auto add = [&missing](const char* what) {
    if (!missing.empty()) missing += ", ";
    missing += what;
  };
  if (abilities.is_hard_copy) add("hard-copy (hc)");
  if (abilities.is_generic) add("generic (gn)");
  if (!abilities.has_cup) add("no cursor addressing (cup)");
  if (!abilities.has_clear) add("no screen clearing (clear)");
  return missing;
}

bool terminal_type_known(const std::string& term, std::string& error, bool* alternate_screen) {
  int status = 0;
  TERMINAL* previous = cur_term;
  bool accepted = setupterm(term.c_str(), STDIN_FILENO, &status) == OK;
  if (!accepted && cur_term == previous) {
    // Nothing was read. The library says the same of a generic type (gn)
    // as of a name it does not know.
    error = status == -1 ? "the terminal database cannot be found"
                         : "unknown terminal type '" + term + "' (not in the terminal database, or generic: gn)";
    return false;
  }
  // The entry was read, also when the library refused it (a hard-copy one).
  TerminalAbilities abilities;
  abilities.has_cup = !terminal_string("cup").empty();
  abilities.has_clear = !terminal_string("clear").empty();
  abilities.is_hard_copy = has_flag("hc");
  abilities.is_generic = has_flag("gn");
  if (alternate_screen) *alternate_screen = !terminal_string("smcup").empty();
  del_curterm(set_curterm(previous));
  std::string missing = missing_abilities(abilities);
  if (missing.empty() && !accepted) missing = "refused by the curses library";
  if (!missing.empty()) {
    error = "terminal type '" + term + "' cannot draw the screen: " + missing;
    return false;
  }
  return true;
}

bool line_drawing_offers(const std::string& acsc, char key) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == key) return true;
  }
  return false;
}

bool terminal_takes_rgb() { return has_flag("RGB") || tigetnum("RGB") > 0 || !terminal_string("RGB").empty(); }

std::string terminal_string(const char* name) {
  char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<char*>(-1)) return {};
  return text;
}

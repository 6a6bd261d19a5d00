// The terminal back end.
#include "platform/terminal_platform.h"

std::unique_ptr<Platform> make_terminal_platform(std::string& error) {
  error = "no terminal back end";
  return nullptr;
}

// The hot-key scanner.
#include "platform/hot_key_scanner.h"

#include <string>

// Filters keyboard bytes against five sequences built once from the letter. feed() grows held_
// byte by byte and keeps it between calls, so a sequence split over two reads still matches. A
// full match ends the call; a mismatch releases bytes in order until held_ is empty or a possible
// start again.
HotKeyScanner::HotKeyScanner(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const std::string esc = "\x1b";
  forms_.push_back(esc + static_cast<char>(letter - 'A' + 1));
  // For C the codes are 99 and 67; 99 gives ESC [27;7;99~ and ESC [99;7u.
  for (int code : {letter - 'A' + 'a', letter - 'A' + 'A'}) {
    std::string number = std::to_string(code);
    forms_.push_back(esc + "[27;7;" + number + "~");
    forms_.push_back(esc + "[" + number + ";7u");
  }
}

bool HotKeyScanner::is_prefix(std::string_view candidate) const {
  for (const std::string& form : forms_)
    if (std::string_view(form).starts_with(candidate)) return true;
  return false;
}

bool HotKeyScanner::is_form(std::string_view candidate) const {
  for (const std::string& form : forms_)
    if (form == candidate) return true;
  return false;
}

HotKeyScanner::Result HotKeyScanner::feed(std::string_view bytes) {
  Result result;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (held_.empty() && c != '\x1b') {
      result.to_program += c;
      continue;
    }
    held_ += c;
    if (is_form(held_)) {
      held_.clear();
      result.hot_key = true;
      result.after = std::string(bytes.substr(i + 1));
      return result;
    }
    // Not (or no longer) a possible hot key: the first held byte goes on,
    // and whatever followed it is looked at again, since a later ESC may
    // begin a hot key.
    while (!held_.empty() && !is_prefix(held_)) {
      result.to_program += held_[0];
      // The search starts at 1 to skip the rejected ESC: held ESC [ 2 ESC releases ESC [ 2 and
      // keeps the last ESC.
      std::size_t next = held_.find('\x1b', 1);
      if (next == std::string::npos) {
        result.to_program += held_.substr(1);
        held_.clear();
      } else {
        result.to_program += held_.substr(1, next - 1);
        held_.erase(0, next);
      }
    }
  }
  return result;
}

std::string HotKeyScanner::flush() {
  std::string out;
  // The swap leaves held_ empty, so the next feed() starts afresh.
  out.swap(held_);
  return out;
}

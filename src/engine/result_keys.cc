// Ctrl-C copies x's text to the clipboard; Ctrl-Y types it into the hosted
// shell after popping down (resident) or copies it (otherwise).
#include "engine/result_keys.h"

#include "engine/key_path.h"
#include "engine/number_text.h"
#include "platform/platform.h"
#include "screen/messages.h"
#include "screen/video.h"

std::optional<std::string> x_text(const CalculatorState& s) {
  std::string text = base_text(s, s.stack_x, s.input_base);
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text == kNumberTooLong || text == "NaN") return std::nullopt;
  return text;
}

bool take_result_key(CalculatorState& s, KeyCode k, bool message_row_free) {
  if (k != key::ctrl_c && k != key::ctrl_y) return false;
  std::optional<std::string> text = x_text(s);
  if (!text) {
    beep(s);
    return true;
  }
  if (k == key::ctrl_y && s.resident) {
    s.platform->type_into_host(*text);
    leave_calculator(s);
  }
  s.platform->copy_to_clipboard(*text);
  if (message_row_free) show_message(s, "copied " + *text);
  return true;
}

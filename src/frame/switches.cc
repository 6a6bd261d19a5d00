// The switch word: m b a r f s, a digit, '=' and a hot-key letter.
#include "frame/switches.h"

#include <array>

namespace {
constexpr std::array<int, 26> kScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
}  // namespace

int letter_scan_code(char upper_letter) { return kScanCodes[upper_letter - 'A']; }

SwitchChoices apply_switch_word(CalculatorState& s, std::string_view word) {
  SwitchChoices choices;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    switch (c) {
      case 'm': s.colour_display = 0; break;
      case 'b': s.retrace_wait = 1; break;
      case 'a': s.entry_style = 0; break;
      case 'r': s.entry_style = 1; break;
      case 'f': s.direct_video = 1; break;
      case 's': s.resident = 1; s.direct_video = 1; break;
      case '=': {
        if (i + 1 >= word.size()) return choices;
        char letter = word[++i];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter >= 'A' && letter <= 'Z') {
          s.hot_key_code = letter_scan_code(letter) * 256;
          choices.hot_key_letter = letter;
        }
        break;
      }
      default:
        if (c >= '0' && c <= '9') choices.macro_digit = c;
        break;
    }
  }
  return choices;
}

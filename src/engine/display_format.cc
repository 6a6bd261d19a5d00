// The b (bases) and d (display format) questions.
#include "engine/display_format.h"

#include "engine/commands.h"
#include "engine/key_path.h"
#include "engine/number_text.h"
#include "screen/messages.h"
#include "screen/register_windows.h"
#include "screen/video.h"

int read_base_key(CalculatorState& s) {
  for (;;) {
    KeyCode k = read_key(s);
    if (k == '=') return -1;
    if (k >= '2' && k <= '9') return k - '0';
    if (k == '0') return 10;
    if (k >= 'a' && k <= 'f') return k - 'a' + 10;
    if (k >= 'A' && k <= 'F') return k - 'A' + 10;
    if (k == 'h' || k == 'H') return 16;
    beep(s);
  }
}

void choose_bases(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  int base = read_base_key(s);
  if (base != -1) s.input_base = base;
  show_message(s, "Base for conversion [2-9, 0=10, H=Hex]? ");
  base = read_base_key(s);
  if (base != -1) s.conversion_base = base;
  show_message(s, "");
  draw_status_line(s);
  draw_all_registers(s);  // every row in the new bases or format
}

void choose_display(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  for (;;) {
    KeyCode k = read_key(s);
    if (k == '=') break;
    if (k >= '0' && k <= '9') {
      s.decimal_places = k - '0';
      break;
    }
    beep(s);
  }
  // The decimal text keeps its format until fix or sci is chosen; the base
  // texts read decimal_places directly.
  show_message(s, "Display [f=fix, s=sci]? ");
  for (;;) {
    KeyCode k = read_key(s);
    if (k == '=') break;
    if (k == 'f' || k == 'F') {
      build_number_format(s);
      break;
    }
    if (k == 's' || k == 'S') {
      build_scientific_format(s);
      break;
    }
    beep(s);
  }
  show_message(s, "");
  draw_all_registers(s);  // every row in the new bases or format
}

// read_key and the routing of keys to number entry, the macro keys, the
// READ ME screen and the two command executors.
#include "engine/key_path.h"

#include "engine/number_entry.h"
#include "engine/result_keys.h"
#include "frame/main_loop.h"
#include "macros/recording.h"
#include "platform/platform.h"
#include "printer/printer.h"
#include "screen/history.h"
#include "screen/layout.h"
#include "screen/messages.h"
#include "screen/video.h"

KeyCode translate_key(KeyCode k) {
  switch (k) {
    case ' ':
    case 0x0A:
    case 0x0D:
      return '=';
    case ',':
      return '*';
    case key::tab:
      return '+';
    default:
      return k;
  }
}

KeyCode read_keystroke(CalculatorState& s, bool message_row_free, bool paste_allowed) {
  for (;;) {
    KeyCode k = s.platform->read_keystroke(s.video);
    if (k == key::paste && !paste_allowed) {
      // A question, the calendar or the READ ME screen: a paste answers
      // nothing and changes nothing.
      s.platform->take_paste();
      beep(s);
      continue;
    }
    if (!take_result_key(s, k, message_row_free)) return k;
  }
}

void leave_calculator(CalculatorState& s) {
  close_printer(s);
  s.print_on = false;
  if (s.resident) throw ReturnToActivation{};
  exit_program(s, 0);
}

namespace {

KeyCode next_key(CalculatorState& s, bool message_row_free, bool paste_allowed) {
  // A definition that just filled up may still be ended by the \m whose
  // shift prefix is pending.
  if (!s.shift_pending) s.definition_filled = false;
  if (s.macro_defining) check_definition_space(s);
  KeyCode k = 0;
  if (!(s.macro_playing && next_macro_key(s, k))) k = read_keystroke(s, message_row_free, paste_allowed);
  // A paste is no key: neither recorded nor kept in the history.
  if (k == key::paste) return k;
  k = translate_key(k);
  if (k == key::escape) leave_calculator(s);
  if (s.macro_defining) record_key(s, k);
  history_append(s, k);
  return k;
}

}  // namespace

KeyCode read_key(CalculatorState& s) { return next_key(s, false, false); }

// A pending shift prefix keeps its "shift" on the message row.
KeyCode read_command_key(CalculatorState& s) { return next_key(s, !s.shift_pending, true); }

void dispatch_key(CalculatorState& s, KeyCode k) {
  if (k == key::paste) {
    enter_pasted_number(s);
  } else if (s.shift_pending) {
    execute_shifted(s, k);
  } else if (k >= '0' && k <= '9') {
    enter_digit(s, k - '0');
  } else if (k >= 'A' && k <= 'F') {
    enter_digit(s, k - 'A' + 10);
  } else if (k == '.') {
    enter_point(s);
  } else if (key::is_function_key(k)) {
    run_function_key(s, k);
  } else if (k == '#') {
    macro_function_mark(s);
  } else if (k == '[') {
    macro_comment(s);
  } else if (k == '?') {
    show_readme(s);
  } else {
    execute_command(s, k);
  }
}

void execute_command(CalculatorState& s, KeyCode k) {
  const KeyCommand* cmd = (k > ' ' && k <= '~') ? find_command(k, false) : nullptr;
  if (!cmd) {
    beep(s);
    if (s.macro_defining) unrecord_keys(s, 1);
    return;
  }
  cmd->handler(s, *cmd);
}

void execute_shifted(CalculatorState& s, KeyCode k) {
  s.shift_pending = false;
  const KeyCommand* cmd = find_command(k, true);
  if (!cmd) {
    show_message(s, "");
    beep(s);
    if (s.macro_defining) unrecord_keys(s, 2);
    return;
  }
  cmd->handler(s, *cmd);
}

void shift_prefix(CalculatorState& s, const KeyCommand& cmd) {
  s.shift_pending = true;
  show_message(s, cmd.message);
}

void cancel_shift(CalculatorState& s, const KeyCommand&) { show_message(s, ""); }

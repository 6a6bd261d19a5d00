// The ten memory registers: write with store arithmetic, recall of any
// register by digit or letter, clear.
#include <cctype>
#include <string>

#include "engine/commands.h"
#include "engine/key_path.h"
#include "printer/tape.h"
#include "screen/messages.h"
#include "screen/register_windows.h"
#include "screen/video.h"

namespace {

// The write prompt "Write memory [+*-/] [0-9]: " starts at column 2 and
// ends here; the chosen operator is echoed in this column.
constexpr int kOperatorEchoColumn = 29;

// Tape labels are eight characters: the word, a blank, then the operator
// (write only) and the register; blanks stand for what was not chosen.
constexpr int kWriteOperatorAt = 6, kWriteRegisterAt = 7;
constexpr int kRecallRegisterAt = 7;

bool is_store_operator(KeyCode k) { return k == '+' || k == '-' || k == '*' || k == '/'; }

void echo_operator(CalculatorState& s, KeyCode op) {
  if (s.macro_playing) return;
  set_cursor(s, kMessageRow, kOperatorEchoColumn);
  put_text(s, "  ");
  set_cursor(s, kMessageRow, kOperatorEchoColumn);
  put_char(s, op);
}

// The register a recall letter names, or nullptr for any other key.
const double* lettered_register(const CalculatorState& s, KeyCode k) {
  switch (std::tolower(k)) {
    case 'n': return &s.fin_n;
    case 'i': return &s.fin_apr;
    case 's': return &s.fin_pv;
    case 't': return &s.fin_fv;
    case 'p': return &s.fin_pmt;
    case 'k': return &s.sum_count;
    case 'e': return &s.sum_x;
    case 'q': return &s.sum_x2;
    case 'm': return &s.sum_mean;
    case 'd': return &s.sum_deviation;
    default: return nullptr;
  }
}

}  // namespace

void write_memory(CalculatorState& s, const KeyCommand& cmd) {
  std::string label = "write   ";
  KeyCode op = 0;
  show_message(s, cmd.message);
  for (;;) {
    KeyCode k = read_key(s);
    if (k == '=') break;
    if (is_store_operator(k)) {
      op = k;
      label[kWriteOperatorAt] = static_cast<char>(k);
      echo_operator(s, k);
      continue;
    }
    if (k < '0' || k > '9') {
      beep(s);
      continue;
    }
    int n = k - '0';
    label[kWriteRegisterAt] = static_cast<char>(k);
    double& reg = s.memory[n];
    switch (op) {
      case '+': reg = reg + s.stack_x; break;
      case '-': reg = reg - s.stack_x; break;
      case '*': reg = reg * s.stack_x; break;
      case '/':
        if (s.stack_x == 0) {
          show_error(s, "Divide by zero.");
          return;
        }
        reg = reg / s.stack_x;
        break;
      default: reg = s.stack_x; break;
    }
    draw_memory(s, n);
    break;
  }
  show_message(s, "");
  end_command(s);
  tape_x(s, label);
}

void recall_register(CalculatorState& s, const KeyCommand& cmd) {
  std::string label = "recall  ";
  show_message(s, cmd.message);
  for (;;) {
    KeyCode k = read_key(s);
    if (k == '=') break;
    if (k >= '0' && k <= '9') {
      push_value(s, s.memory[k - '0']);
      label[kRecallRegisterAt] = static_cast<char>(k);
      break;
    }
    if (const double* reg = lettered_register(s, k)) {
      push_value(s, *reg);
      label[kRecallRegisterAt] = static_cast<char>(std::tolower(k));
      break;
    }
    beep(s);
  }
  show_message(s, "");
  if (s.lift_disabled)
    draw_x(s);
  else
    draw_stack(s);
  tape_x(s, label);
  end_command(s);
}

void clear_memory(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  s.memory.fill(0);
  draw_memory(s, 'a');
  tape_text(s, cmd.tape);
}

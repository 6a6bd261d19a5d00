// The printer menu and the register print-outs.
#include <initializer_list>
#include <string>

#include "engine/commands.h"
#include "engine/key_path.h"
#include "printer/printer.h"
#include "printer/tape.h"
#include "screen/messages.h"
#include "screen/video.h"

namespace {

KeyCode read_folded_key(CalculatorState& s) {
  KeyCode k = read_key(s);
  if (k >= 'A' && k <= 'Z') k = static_cast<KeyCode>(k - 'A' + 'a');
  return k;
}

// A register line followed by its description (which ends the line).
struct RegisterLine {
  char letter;
  double value;
  std::string description;
};

// Each print-out returns false when any of its text was lost.
bool print_bank(CalculatorState& s, const char* heading, std::initializer_list<RegisterLine> lines) {
  bool ok = printer_write(s, heading);
  for (const RegisterLine& line : lines) {
    ok = print_register(s, line.letter, line.value) && ok;
    ok = printer_write(s, line.description) && ok;
  }
  return ok;
}

bool print_stack(CalculatorState& s) {
  if (reverse_polish(s))
    return print_bank(s, "Stack Registers:\n",
                      {{'t', s.stack_t, "\n"}, {'z', s.stack_z, "\n"}, {'y', s.stack_y, "\n"}, {'x', s.stack_x, "\n"}});
  return print_bank(s, "Stack Registers:\n", {{'y', s.stack_y, "\n"}, {'x', s.stack_x, "\n"}});
}

bool print_financial(CalculatorState& s) {
  return print_bank(s, "Financial Registers:\n",
             {{'N', s.fin_n, " Number of " + s.period_name + "\n"},
              {'I', s.fin_apr, " % APR\n"},
              {'S', s.fin_pv, " Starting (Present) Value\n"},
              {'T', s.fin_fv, " Terminal (Future) Value\n"},
              {'P', s.fin_pmt, " Payment\n"}});
}

bool print_summation(CalculatorState& s) {
  return print_bank(s, "Summation Registers:\n",
             {{'K', s.sum_count, " Number\n"},
              {'E', s.sum_x, " Sum of x\n"},
              {'Q', s.sum_x2, " Sum of x^2\n"},
              {'M', s.sum_mean, " Mean\n"},
              {'D', s.sum_deviation, " Standard Deviation\n"}});
}

bool print_memory(CalculatorState& s) {
  bool ok = printer_write(s, "Memory Registers:\n");
  for (int k = 0; k < 10; ++k) {
    ok = print_register(s, static_cast<char>('0' + k), s.memory[k]) && ok;
    ok = printer_write(s, "\n") && ok;
  }
  return ok;
}

bool print_macros(CalculatorState& s) {
  bool ok = printer_write(s, "Function Key Macros:\n");
  for (int k = 0; k < 10; ++k) {
    const MacroText& macro = s.macros[k];
    std::string text;
    for (std::uint8_t c : macro) {
      if (c == 0) break;
      text += static_cast<char>(c);
    }
    if (text.empty()) continue;
    // The macro's text goes out as data, never as a format.
    std::string line = "F" + std::to_string((k + 1) % 10) + ": " + text + "\n";
    ok = printer_write(s, line) && ok;
  }
  return ok;
}

void toggle_tape(CalculatorState& s) {
  show_message(s, "");
  if (s.print_on) {
    tape_text(s, "PRINT OFF");
    close_printer(s);
    s.print_on = false;
  } else if (open_printer(s)) {
    s.print_on = true;
    tape_text(s, "PRINT ON");
  }
  draw_status_line(s);
}

void choose_printer(CalculatorState& s) {
  if (s.print_on) {
    show_message(s, "Turn print off before choosing printer.");
    return;
  }
  show_message(s, "Return for " + s.printer_name + " or choose (1)LPT1, (2)LPT2, or (3)LPT3:");
  KeyCode k = read_key(s);
  if (k >= '1' && k <= '3') {
    select_printer(s, k - '1');
    show_message(s, "New printer selection: " + s.printer_name);
  } else {
    show_message(s, "Printer selection unchanged: " + s.printer_name);
  }
}

void print_out(CalculatorState& s) {
  show_message(s, "Print: 1)stack  2)financial  3)summation  4)memory  5)macros");
  KeyCode k = read_folded_key(s);
  bool (*print)(CalculatorState&) = nullptr;
  switch (k) {
    case '1': print = print_stack; break;
    case '2': print = print_financial; break;
    case '3': print = print_summation; break;
    case '4': print = print_memory; break;
    case '5': print = print_macros; break;
    default:
      beep(s);
      show_message(s, "");
      return;
  }
  if (!printer_ready(s)) return;
  bool printed = print(s);
  printed = printer_write(s, "\n") && printed;
  // A failure stays on the message line.
  if (printed) show_message(s, "");
}

void print_registers(CalculatorState& s) {
  if (s.print_on ? !printer_ready(s) : !open_printer(s)) return;
  print_out(s);
  // Opened for this print-out only.
  if (!s.print_on) close_printer(s);
}

}  // namespace

void printer_menu(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  switch (read_folded_key(s)) {
    case 't':
      toggle_tape(s);
      break;
    case 'c':
      choose_printer(s);
      break;
    case 'r':
      print_registers(s);
      break;
    default:
      beep(s);
      show_message(s, "");
      break;
  }
}

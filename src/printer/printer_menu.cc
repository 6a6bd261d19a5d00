// The printer menu and the register print-outs.
#include <initializer_list>
#include <string>

#include "engine/commands.h"
#include "engine/prompt.h"
#include "printer/printer.h"
#include "printer/tape.h"
#include "screen/messages.h"
#include "screen/video.h"

namespace {

// A register line followed by its description (which ends the line).
struct RegisterLine {
  char letter;
  double value;
  std::string description;
};

// Each print-out returns false when any of its text was lost.
bool print_bank(CalculatorState& s, const char* heading, std::initializer_list<RegisterLine> lines) {
  // The heading is written without a readiness check, so print_out checks before it calls any
  // print-out.
  bool ok = printer_write(s, heading);
  for (const RegisterLine& line : lines) {
    // The call stands before `&& ok` so that each line is still attempted after a failure; the
    // other way round, the first loss would skip the rest. Inside an operation that has lost a
    // write, these calls return at once.
    ok = print_register(s, line.letter, line.value) && ok;
    ok = printer_write(s, line.description) && ok;
  }
  return ok;
}

bool print_stack(CalculatorState& s) {
  // The t and z registers are printed only in reverse Polish mode. The "\n" descriptions are
  // needed because print_register leaves its line open.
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
    // The register's letter is its digit, '0' to '9'.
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
      // A zero byte ends the macro's text; what follows it in the array is not printed.
      if (c == 0) break;
      text += static_cast<char>(c);
    }
    // A key without a macro gets no line.
    if (text.empty()) continue;
    // The macro's text goes out as data, never as a format.
    std::string line = "F" + std::to_string((k + 1) % 10) + ": " + text + "\n";
    ok = printer_write(s, line) && ok;
  }
  return ok;
}

void toggle_tape(CalculatorState& s) {
  // Cleared first, so that a message from a failed open_printer below stays on screen.
  show_message(s, "");
  if (s.print_on) {
    // Printed while print_on is still set and the stream still open, as tape_text does nothing
    // with the tape off. For the same reason print_on is set before "PRINT ON" below.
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
  // While the tape is on, the open stream belongs to the current port; a new choice would change
  // the name and number but not the stream.
  if (s.print_on) {
    show_message(s, "Turn print off before choosing printer.");
    return;
  }
  show_message(s, "Return for " + s.printer_name + " or choose (1)LPT1, (2)LPT2, or (3)LPT3:");
  // Each key is paired with a port number counted from 0, so '3' selects 2, which select_printer
  // names LPT3.
  constexpr Answer kPorts[] = {{'1', 0}, {'2', 1}, {'3', 2}};
  if (const Answer* port = read_answer(s, kPorts, Refusal::cancel)) {
    select_printer(s, port->value);
    show_message(s, "New printer selection: " + s.printer_name);
  } else {
    show_message(s, "Printer selection unchanged: " + s.printer_name);
  }
}

void print_out(CalculatorState& s) {
  show_message(s, "Print: 1)stack  2)financial  3)summation  4)memory  5)macros");
  struct PrintOut {
    KeyCode key;
    bool (*print)(CalculatorState&);  // false when something was not printed
  };
  constexpr PrintOut kPrintOuts[] = {
      {'1', print_stack}, {'2', print_financial}, {'3', print_summation}, {'4', print_memory}, {'5', print_macros},
  };
  // Null means no print-out was chosen: the question is cleared and nothing is written.
  const PrintOut* chosen = read_answer(s, kPrintOuts, Refusal::bell_and_cancel);
  if (!chosen) {
    show_message(s, "");
    return;
  }
  // The whole print-out is one operation: a write lost ends it.
  PrinterOperation operation(s);
  if (!printer_ready(s)) return;
  bool printed = chosen->print(s);
  // The closing blank line is tried even after a loss, and its own failure also counts.
  printed = printer_write(s, "\n") && printed;
  // A failure stays on the message line.
  if (printed) show_message(s, "");
}

void print_registers(CalculatorState& s) {
  // With the tape on the stream is already open and only readiness is checked; otherwise it has to
  // be opened. Either call reports its own failure.
  if (s.print_on ? !printer_ready(s) : !open_printer(s)) return;
  print_out(s);
  // Opened for this print-out only.
  if (!s.print_on) close_printer(s);
}

}  // namespace

void printer_menu(CalculatorState& s, const KeyCommand& cmd) {
  // The menu text stays up while one key is read. The chosen action then handles the message line
  // itself; without a choice it is cleared here.
  show_message(s, cmd.message);
  constexpr KeyAction kMenu[] = {{'t', toggle_tape}, {'c', choose_printer}, {'r', print_registers}};
  if (const KeyAction* item = read_answer(s, kMenu, Refusal::bell_and_cancel))
    item->run(s);
  else
    show_message(s, "");
}

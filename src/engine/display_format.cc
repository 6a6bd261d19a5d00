// The b (bases) and d (display format) questions.
#include "engine/commands.h"
#include "engine/number_text.h"
#include "engine/prompt.h"
#include "screen/messages.h"
#include "screen/register_windows.h"
#include "screen/video.h"

namespace {

// The answers to the two base questions: 0 is ten, the letters a to f are
// ten to fifteen and h is sixteen; 1 is no base.
constexpr Answer kBaseAnswers[] = {
    {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},  {'8', 8},  {'9', 9},
    {'0', 10}, {'a', 10}, {'b', 11}, {'c', 12}, {'d', 13}, {'e', 14}, {'f', 15}, {'h', 16},
};

// The answers to the format question: fixed or scientific decimal text.
constexpr KeyAction kFormatAnswers[] = {{'f', build_number_format}, {'s', build_scientific_format}};

}  // namespace

void choose_bases(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  // "=" keeps a base as it is.
  if (const Answer* base = read_answer(s, kBaseAnswers, Refusal::bell_and_ask_again)) s.input_base = base->value;
  show_message(s, "Base for conversion [2-9, 0=10, H=Hex]? ");
  if (const Answer* base = read_answer(s, kBaseAnswers, Refusal::bell_and_ask_again))
    s.conversion_base = base->value;
  show_message(s, "");
  draw_status_line(s);
  draw_all_registers(s);  // every row in the new bases or format
}

void choose_display(CalculatorState& s, const KeyCommand& cmd) {
  show_message(s, cmd.message);
  if (const Answer* places = read_answer(s, kDigitAnswers, Refusal::bell_and_ask_again))
    s.decimal_places = places->value;
  // The decimal text keeps its format until fix or sci is chosen; the base
  // texts read decimal_places directly.
  show_message(s, "Display [f=fix, s=sci]? ");
  if (const KeyAction* format = read_answer(s, kFormatAnswers, Refusal::bell_and_ask_again)) format->run(s);
  show_message(s, "");
  draw_all_registers(s);  // every row in the new bases or format
}

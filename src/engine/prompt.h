// The one-key questions on the message row: keys are read until one of a
// table of answers arrives, and one rule says what happens to every other
// key.
//
// Every key comes through read_key, so a running macro can answer, each key
// is recorded into a macro being defined and goes into the history, and ESC
// leaves from inside the question as from anywhere. A refused key stays in
// the recording: replaying it refuses it again, just as when it was typed.
#pragma once

#include <cstddef>

#include "engine/key_path.h"

// A row for a question whose answer is a number.
struct Answer {
  KeyCode key;
  int value;
};

// A row for a question whose answer does something.
struct KeyAction {
  KeyCode key;
  void (*run)(CalculatorState&);
};

// The answers 0 to 9 by their digits.
inline constexpr Answer kDigitAnswers[] = {{'0', 0}, {'1', 1}, {'2', 2}, {'3', 3}, {'4', 4},
                                           {'5', 5}, {'6', 6}, {'7', 7}, {'8', 8}, {'9', 9}};

// What a question does with a key that is none of its answers.
enum class Refusal {
  // "=" (also space and Enter) ends the question unanswered, which keeps the
  // current setting; any other key sounds the bell and the question stays
  // open.
  bell_and_ask_again,
  // The bell, and the question ends unanswered ("=" included).
  bell_and_cancel,
  // The question ends unanswered, without a sound.
  cancel,
};

// One key for a question: read_key with A-Z taken as a-z.
KeyCode read_folded_key(CalculatorState& s);

// Applies `refusal` to a key that is no answer; true when the question
// stays open.
bool refuse_key(CalculatorState& s, KeyCode k, Refusal refusal);

// Reads keys until one is the key of a row of `answers` and returns that
// row, or nullptr when `refusal` ended the question unanswered. A-Z are
// taken as a-z, so rows name their letters in lower case. Row is any
// record with a `key` field.
template <class Row, std::size_t N>
const Row* read_answer(CalculatorState& s, const Row (&answers)[N], Refusal refusal) {
  for (;;) {
    const KeyCode k = read_folded_key(s);
    for (const Row& row : answers)
      if (row.key == k) return &row;
    if (!refuse_key(s, k, refusal)) return nullptr;
  }
}

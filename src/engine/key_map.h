// The key map: one row per command key, unshifted or after the shift prefix.
// A row names its handler, the text the command shows on the message row and
// the label of its tape line ("" where it has none). The rows of the
// two-number operators also name the operation on y and x that their
// handler, operator_key, carries out now or keeps pending.
#pragma once

#include <span>

#include "engine/state.h"

struct KeyCommand;
using CommandHandler = void (*)(CalculatorState&, const KeyCommand&);

struct KeyCommand {
  KeyCode key;
  bool shifted;
  CommandHandler handler;
  const char* message;
  const char* tape;
  CommandHandler operation = nullptr;
};

std::span<const KeyCommand> key_map();
// The row for `key`, or nullptr when the key has no command.
const KeyCommand* find_command(KeyCode key, bool shifted);

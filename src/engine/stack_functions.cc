// Stack manipulation and one-number functions.
#include "engine/commands.h"

void change_sign(CalculatorState&, const KeyCommand&) {}
void one_number_function(CalculatorState&, const KeyCommand&) {}
void last_x_key(CalculatorState&, const KeyCommand&) {}
void pi_key(CalculatorState&, const KeyCommand&) {}
void roll_down(CalculatorState&, const KeyCommand&) {}
void roll_up(CalculatorState&, const KeyCommand&) {}
void exchange_xy(CalculatorState&, const KeyCommand&) {}
void clear_x(CalculatorState&, const KeyCommand&) {}
void clear_stack(CalculatorState&, const KeyCommand&) {}
void degrees_mode(CalculatorState&, const KeyCommand&) {}
void radians_mode(CalculatorState&, const KeyCommand&) {}
void debug_mode(CalculatorState&, const KeyCommand&) {}

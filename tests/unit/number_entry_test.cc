// Number entry through the real key path: digits in a base, the point, the
// exponent key and the stack-lift rule.
#include <gtest/gtest.h>

#include "headless.h"

namespace {

TEST(NumberEntry, DigitsAndPoint) {
  Calc c(1);
  c.type("12.567");
  EXPECT_DOUBLE_EQ(c.s.stack_x, 12.567);
  EXPECT_EQ(c.text(8), "x:            12.57");
  EXPECT_EQ(c.s.digits_typed, 1);
  c.type(".");  // a second point only rings
  EXPECT_EQ(c.platform.bells, 1);
  EXPECT_DOUBLE_EQ(c.s.stack_x, 12.567);
}

TEST(NumberEntry, XRowShowsRoundedValueWhileTyping) {
  Calc c(1);
  c.type("1.234");
  EXPECT_EQ(c.text(8), "x:             1.23");
  EXPECT_DOUBLE_EQ(c.s.stack_x, 1.234);
}

TEST(NumberEntry, NumberMayStartWithPoint) {
  Calc c(1);
  c.type(".5");
  EXPECT_EQ(c.s.stack_x, 0.5);
}

TEST(NumberEntry, DigitsRefusedByTheBaseStillCount) {
  Calc c(1);
  c.type("A");
  EXPECT_EQ(c.platform.bells, 1);
  EXPECT_EQ(c.s.stack_x, 0);
  EXPECT_EQ(c.s.digits_typed, 1);
  EXPECT_EQ(c.s.start_new_number, 1);

  c.s.input_base = 8;
  c.type("9");
  EXPECT_EQ(c.platform.bells, 2);

  c.s.input_base = 12;
  c.type("AB");
  EXPECT_EQ(c.s.stack_x, 10 * 12 + 11);
  c.type("C");
  EXPECT_EQ(c.platform.bells, 3);

  Calc h(1);
  h.s.input_base = 16;
  h.type("FF");
  EXPECT_EQ(h.s.stack_x, 255);
  Calc b(1);
  b.s.input_base = 2;
  b.type("1.1");
  EXPECT_EQ(b.s.stack_x, 1.5);
}

TEST(NumberEntry, PointDoesNotSetDigitsTyped) {
  Calc c(1);
  c.type(".");
  EXPECT_EQ(c.s.digits_typed, 0);
}

TEST(NumberEntry, ChangeSignKeepsTyping) {
  Calc c(1);
  c.type("12~3");
  EXPECT_EQ(c.s.stack_x, -123);
  Calc z(1);
  z.type("0~5");
  EXPECT_EQ(z.s.stack_x, 5);
}

TEST(NumberEntry, LiftRule) {
  Calc c(1);
  c.type("5=3");  // ENTER: the new number overwrites the copy
  EXPECT_EQ(c.s.stack_y, 5);
  EXPECT_EQ(c.s.stack_x, 3);
  c.type("+4");  // after a result the new number lifts first
  EXPECT_EQ(c.s.stack_y, 8);
  EXPECT_EQ(c.s.stack_x, 4);
  c.type("==");
  EXPECT_EQ(c.s.stack_x, 4);
  EXPECT_EQ(c.s.stack_y, 4);
  EXPECT_EQ(c.s.stack_z, 4);
  EXPECT_EQ(c.s.stack_t, 8);
}

TEST(NumberEntry, Exponent) {
  Calc c(1);
  c.type("2.5e3=");
  EXPECT_EQ(c.s.stack_x, 2500);
  EXPECT_EQ(c.s.stack_y, 2500);  // the closing key acts as ENTER

  Calc z(1);
  z.type("e3");  // a zero is replaced, not lifted
  EXPECT_EQ(z.s.stack_x, 1000);
  EXPECT_EQ(z.s.stack_y, 0);
  EXPECT_EQ(z.text(10), "Enter exponent:  +03");

  Calc last_two(1);
  last_two.type("7e123");
  EXPECT_DOUBLE_EQ(last_two.s.stack_x, 7e23);
  EXPECT_EQ(last_two.text(10), "Enter exponent:  +23");

  Calc neg(1);
  neg.type("2e5~");
  EXPECT_DOUBLE_EQ(neg.s.stack_x, 2e-5);
  EXPECT_EQ(neg.text(10), "Enter exponent:  -05");
  Calc twice(1);
  twice.type("2e5~-");
  EXPECT_EQ(twice.text(10), "Enter exponent:  +05");
}

TEST(NumberEntry, ExponentEchoStartsAtZero) {
  Calc c(1);
  c.type("4e");
  EXPECT_EQ(c.text(10), "Enter exponent:  +00");
  EXPECT_EQ(c.ch(10, 19), '+');
}

TEST(NumberEntry, ExponentHandsOnItsLastKey) {
  Calc c(1);
  c.type("3=1e3+");
  EXPECT_EQ(c.s.stack_x, 1003);
  EXPECT_EQ(c.message(), "y+x");
  c.type("5");  // exponent entry ended the number: this one lifts
  EXPECT_EQ(c.s.stack_x, 5);
  EXPECT_EQ(c.s.stack_y, 1003);
}

TEST(NumberEntry, ExponentKeyEndingExponentEntryStartsTheNext) {
  Calc c(1);
  c.type("2e3e");  // the second e ends 2000 and begins 1 x 10^0, lifting
  EXPECT_EQ(c.s.stack_x, 1);
  EXPECT_EQ(c.s.stack_y, 2000);
  EXPECT_EQ(c.text(10), "Enter exponent:  +00");

  // A long run of exponent keys (a pasted text) must not exhaust the stack.
  Calc run(1);
  run.type(std::string(50000, 'e') + "2+");
  EXPECT_EQ(run.s.stack_x, 101);
  EXPECT_EQ(run.s.stack_y, 1);
}

TEST(NumberEntry, ExponentOnlyInDecimal) {
  Calc c(1);
  c.s.input_base = 16;
  c.type("F");
  int start = c.s.start_new_number;
  c.type("e");
  EXPECT_EQ(c.message(), "Valid in decimal only.");
  EXPECT_EQ(c.platform.bells, 1);
  EXPECT_EQ(c.s.stack_x, 15);
  EXPECT_EQ(c.s.start_new_number, start);
  c.type("F");
  EXPECT_EQ(c.s.stack_x, 255);
}

TEST(NumberEntry, AlgebraicNumberReplacesX) {
  Calc c(0);
  c.type("12=3");  // nothing pending: = does nothing at all
  EXPECT_EQ(c.s.stack_x, 123);
}

}  // namespace

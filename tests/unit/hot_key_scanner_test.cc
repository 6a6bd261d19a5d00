// The hot-key scanner on byte streams.
#include "platform/hot_key_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// Feeds `reads` one after another; returns what reached the program, with
// held bytes flushed at the end, and whether the hot key was seen.
struct Outcome {
  std::string passed;
  bool hot_key = false;
  std::string after;
};
Outcome scan(char letter, const std::vector<std::string>& reads) {
  HotKeyScanner scanner(letter);
  Outcome out;
  for (const std::string& bytes : reads) {
    HotKeyScanner::Result r = scanner.feed(bytes);
    out.passed += r.to_program;
    if (r.hot_key) {
      out.hot_key = true;
      out.after = r.after;
      return out;
    }
  }
  out.passed += scanner.flush();
  return out;
}

const std::vector<std::string> kFormsC = {"\x1b\x03", "\x1b[27;7;99~", "\x1b[27;7;67~", "\x1b[99;7u", "\x1b[67;7u"};
const std::vector<std::string> kFormsQ = {"\x1b\x11", "\x1b[27;7;113~", "\x1b[27;7;81~", "\x1b[113;7u",
                                          "\x1b[81;7u"};
}  // namespace

TEST(HotKeyScanner, EveryFormWholeAndSplitAtEveryPoint) {
  for (auto [letter, forms] : {std::pair{'C', kFormsC}, std::pair{'q', kFormsQ}}) {
    for (const std::string& form : forms) {
      for (std::size_t cut = 0; cut < form.size(); ++cut) {
        Outcome out = scan(letter, {"ls" + form.substr(0, cut), form.substr(cut) + "12"});
        EXPECT_TRUE(out.hot_key) << letter << " form " << form.substr(1) << " cut " << cut;
        EXPECT_EQ(out.passed, "ls");
        EXPECT_EQ(out.after, "12");
      }
    }
  }
}

TEST(HotKeyScanner, OtherLettersFormsPassThroughUnchanged) {
  // Ctrl-Alt-C while the hot key is Q, and the other way round.
  for (auto [letter, forms] : {std::pair{'Q', kFormsC}, std::pair{'C', kFormsQ}}) {
    for (const std::string& form : forms) {
      Outcome out = scan(letter, {form});
      EXPECT_FALSE(out.hot_key);
      EXPECT_EQ(out.passed, form);
    }
  }
}

TEST(HotKeyScanner, OrdinaryKeysAndSequencesPassUnchanged) {
  const std::vector<std::string> cases = {
      "\x1b" "c",              // Alt-C without Ctrl
      "\x1b" "C",              // Alt-Shift-C
      "\x1b",                  // ESC alone
      "\x1b\x1b",              // ESC ESC
      "\x03",                  // Ctrl-C alone
      "\x1b[A\x1bOB",          // cursor keys
      "\x1b[27;5;99~",         // Ctrl-C in modifyOtherKeys: no Alt
      "\x1b[99;3u",            // Alt-C in CSI-u: no Ctrl
      "\x1b[99;7~",            // not a CSI-u ending
      "\x1b[1;7A",             // Ctrl-Alt-Up
      "\x1b[200~text\x1b[201~",  // bracketed paste
      "\x1b[27;7;9",           // a form cut short and never finished
  };
  for (const std::string& bytes : cases) {
    Outcome out = scan('C', {bytes});
    EXPECT_FALSE(out.hot_key) << bytes.substr(1);
    EXPECT_EQ(out.passed, bytes);
  }
}

TEST(HotKeyScanner, HeldEscapeWaitsForTheNextReadOrTheFlush) {
  HotKeyScanner scanner('C');
  HotKeyScanner::Result r = scanner.feed("ab\x1b");
  EXPECT_EQ(r.to_program, "ab");
  EXPECT_TRUE(scanner.holding());
  EXPECT_EQ(scanner.flush(), "\x1b");
  EXPECT_FALSE(scanner.holding());

  // Alt-x split after the ESC: passes whole with the next read.
  scanner.feed("\x1b");
  r = scanner.feed("x");
  EXPECT_EQ(r.to_program, "\x1bx");
  EXPECT_FALSE(r.hot_key);
}

TEST(HotKeyScanner, EscapeBeforeTheHotKeyPassesAndTheHotKeyIsStillSeen) {
  Outcome out = scan('C', {"\x1b\x1b\x03"});
  EXPECT_TRUE(out.hot_key);
  EXPECT_EQ(out.passed, "\x1b");
  out = scan('C', {"\x1b[27;7;9\x1b[99;7u"});
  EXPECT_TRUE(out.hot_key);
  EXPECT_EQ(out.passed, "\x1b[27;7;9");
}

TEST(HotKeyScanner, RandomStreamsWithoutTheHotKeyPassByteForByte) {
  std::mt19937 random(7);
  const std::string alphabet = "\x1b[;~u7927c6\x03\x04" "a";
  for (int round = 0; round < 500; ++round) {
    std::string stream;
    for (int i = 0; i < 40; ++i) stream += alphabet[random() % alphabet.size()];
    // Keep only streams free of the hot key.
    bool has = false;
    for (const std::string& form : kFormsC) has |= stream.find(form) != std::string::npos;
    if (has) continue;
    std::vector<std::string> reads;
    for (std::size_t at = 0; at < stream.size();) {
      std::size_t n = 1 + random() % 5;
      reads.push_back(stream.substr(at, n));
      at += n;
    }
    Outcome out = scan('C', reads);
    EXPECT_FALSE(out.hot_key);
    EXPECT_EQ(out.passed, stream);
  }
}

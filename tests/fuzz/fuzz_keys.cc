// Fuzz target: arbitrary key streams typed into a headless calculator.
// The first byte chooses the entry style, the printer's behaviour and
// whether F1 holds a macro as a file could give it (the first key bytes, up
// to 76 and up to a zero byte, F-key codes and all); every further byte is
// one keystroke, but a zero byte: that is a paste of the bytes after it, up
// to the next zero byte (cut short beyond the paste limit). ESC would end
// the run, so it is replaced by the code of an unlisted extended key. The calculator runs in a scratch
// directory so that a saved macro file lands nowhere that matters.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "headless.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/qel-fuzz-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) {
    std::perror("qel fuzz: scratch directory");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Calc c(data[0] & 1);
  c.platform.printer_fails = (data[0] & 2) != 0;
  if (data[0] & 4) {
    for (int& status : c.platform.status) status = 0x30;  // out of paper
  }
  auto no_escape = [](KeyCode k) { return k == key::escape ? key::other : k; };
  bool file_macro = (data[0] & 8) != 0;
  if (file_macro) {
    for (std::size_t i = 1; i < size && i <= kMacroLength && data[i] != 0; ++i)
      c.s.macros[0][i - 1] = no_escape(data[i]);
  }
  // A file macro that chains to itself replays up to the chain limit on
  // each start, which is correct but slow under the sanitizers; two starts
  // per input keep every run well inside the fuzzer's time limit.
  int replay_starts = 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == key::paste) {
      std::size_t end = i + 1;
      while (end < size && data[end] != 0) ++end;
      std::string text(reinterpret_cast<const char*>(data) + i + 1, end - i - 1);
      bool whole = text.size() <= kPasteLimit;
      c.queue_paste(whole ? text : "", whole);
      i = end;
      continue;
    }
    KeyCode k = no_escape(data[i]);
    if (file_macro && (key::is_function_key(k) || k == 'm') && ++replay_starts > 2) k = key::other;
    c.platform.keys.push_back(k);
  }
  c.run();
  // The program must not have ended: no key in the stream was ESC.
  if (c.exit_code != -1) std::abort();
  return 0;
}

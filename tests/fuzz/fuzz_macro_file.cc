// Fuzz target: the macro-and-colour file reader on arbitrary bytes. The
// reader must neither crash nor read out of bounds, and a file it accepts
// must leave every macro zero-terminated within its 76 codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/state.h"
#include "macros/macro_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CalculatorState s;
  std::string contents(reinterpret_cast<const char*>(data), size);
  int result = read_macro_file(s, contents);
  if (result < 0 || result > 10) std::abort();
  if (result == 0) {
    for (const MacroText& m : s.macros) {
      if (m[kMacroLength] != 0) std::abort();
    }
  }
  return 0;
}

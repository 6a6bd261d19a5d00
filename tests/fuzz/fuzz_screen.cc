// The resident mode's screen model over random shell output, as a
// terminal multiplexer's pane would get it: output interleaved with
// resizes (1 x 1 to 200 x 60), cursor placement and repaints. No input may
// crash or hang it or swell its replies; and at the end a second model fed
// the repaint must show the same: every cell's character and attributes,
// the cursor and its pending wrap, the pen, the character sets and the
// modes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vt/screen_model.h"

namespace {
// Reads the input as libFuzzer's FuzzedDataProvider does (numbers from the
// end, strings from the front), so saved inputs mean the same to both; the
// ordinary build has no libFuzzer headers.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t remaining_bytes() const { return size_; }
  int ConsumeIntegralInRange(int min, int max) {
    std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min), result = 0;
    for (unsigned offset = 0; offset < 32 && (range >> offset) > 0 && size_ != 0; offset += 8)
      result = (result << 8) | data_[--size_];
    return static_cast<int>(min + static_cast<std::int64_t>(result % (range + 1)));
  }
  std::string ConsumeRandomLengthString(std::size_t max_length) {
    std::string result;
    for (std::size_t i = 0; i < max_length && size_ != 0; ++i) {
      char next = static_cast<char>(take());
      if (next == '\\' && size_ != 0) {
        next = static_cast<char>(take());
        if (next != '\\') break;
      }
      result += next;
    }
    return result;
  }

 private:
  std::uint8_t take() {
    --size_;
    return *data_++;
  }
  const std::uint8_t* data_;
  std::size_t size_;
};

[[noreturn]] void differ(const char* what, int row = -1, int col = -1) {
  std::fprintf(stderr, "repaint round trip: %s differs (row %d, column %d)\n", what, row, col);
  std::abort();
}

void check_round_trip(const ScreenModel& a) {
  std::string paint = a.repaint();
  ScreenModel b(a.rows(), a.cols());
  b.feed(paint.data(), paint.size());
  if (b.alternate_screen() != a.alternate_screen()) differ("the alternate screen");
  for (int row = 0; row < a.rows(); ++row) {
    if (!a.row_known(row)) continue;
    for (int col = 0; col < a.cols(); ++col)
      if (!(b.cell(row, col) == a.cell(row, col))) {
        const ScreenModel::Cell &x = a.cell(row, col), &y = b.cell(row, col);
        std::fprintf(stderr, "U+%04X+%04X width %d flags %x fg %d/%d bg %d/%d against U+%04X+%04X width %d flags %x fg %d/%d bg %d/%d\n",
                     static_cast<unsigned>(x.ch), static_cast<unsigned>(x.mark), x.width, x.pen.flags, x.pen.fg.type, x.pen.fg.r, x.pen.bg.type, x.pen.bg.r,
                     static_cast<unsigned>(y.ch), static_cast<unsigned>(y.mark), y.width, y.pen.flags, y.pen.fg.type, y.pen.fg.r, y.pen.bg.type, y.pen.bg.r);
        if (std::getenv("QEL_FUZZ_SHOW")) {
          for (char ch : paint) std::fprintf(stderr, ch >= 32 && ch < 127 ? "%c" : "<%02x>", ch & 0xff);
          std::fprintf(stderr, "\n%d x %d\n", a.rows(), a.cols());
        }
        differ("a cell", row, col);
      }
  }
  int ar, ac, br, bc;
  a.cursor(ar, ac);
  b.cursor(br, bc);
  if (ar != br || ac != bc) differ("the cursor", ar, ac);
  if (a.wrap_pending() != b.wrap_pending()) differ("the pending wrap", ar, ac);
  if (!(a.pen() == b.pen())) differ("the pen");
  if (a.g0_graphics() != b.g0_graphics() || a.g1_graphics() != b.g1_graphics() ||
      a.shifted_out() != b.shifted_out())
    differ("the character sets");
  if (!(b.modes() == a.modes())) differ("the modes");
  if (b.cursor_visible() != a.cursor_visible()) differ("the cursor's visibility");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input p(data, size);
  int rows = p.ConsumeIntegralInRange(1, 60), cols = p.ConsumeIntegralInRange(1, 200);
  ScreenModel m(rows, cols);
  while (p.remaining_bytes() > 0) {
    switch (p.ConsumeIntegralInRange(0, 9)) {
      case 0:
        rows = p.ConsumeIntegralInRange(1, 60);
        cols = p.ConsumeIntegralInRange(1, 200);
        m.resize(rows, cols);
        break;
      case 1: check_round_trip(m); break;
      case 2: m.place_cursor(p.ConsumeIntegralInRange(-5, 70), p.ConsumeIntegralInRange(-5, 210)); break;
      case 3:
        for (int r = -1; r <= rows; ++r) (void)m.row_text(r);
        break;
      default: {
        std::string chunk = p.ConsumeRandomLengthString(4096);
        m.feed(chunk.data(), chunk.size());
        if (m.take_replies().size() > ScreenModel::kMaxReplies) std::abort();
      }
    }
  }
  check_round_trip(m);
  return 0;
}

// The resident mode's screen model over random shell output, as a
// terminal multiplexer's pane would get it: output interleaved with
// resizes (1 x 1 to 200 x 60), cursor placement and pop-ups. No input may
// crash or hang it or swell its replies; and at each pop-down a second
// model, standing for the real terminal as the calculator left it, fed the
// repaint must show the same: every cell's character and attributes, the
// cursor and its pending wrap, the pen, the character sets, the modes and
// the cursors the program saved.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "vt/popup_traffic.h"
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

// A wrap may be pending over an erased last cell (under tmux, which keeps
// it through erasing, or in a saved cursor); the repaint writes a blank of
// the same colours there.
bool blank_for_erased(const ScreenModel& a, const ScreenModel& b, int row, int col) {
  const ScreenModel::Cell &x = a.cell(row, col), &y = b.cell(row, col);
  ScreenModel::Pen erased;
  erased.fg = x.pen.fg;
  erased.bg = x.pen.bg;
  return col == a.cols() - 1 && x.ch == 0 && x.width == 1 && y.ch == ' ' && y.mark[0] == 0 && y.width == 1 &&
         y.pen == erased;
}

// The cells of a new line come back as erased ones (which differ only in
// xterm's dump and copies) where no line can be inserted for them: on a
// screen of one row, and in the first row over a second one the model does
// not know.
bool erased_for_new_line(const ScreenModel& a, const ScreenModel& b, int row, int col) {
  ScreenModel::Cell x = a.cell(row, col);
  if (!x.empty || b.cell(row, col).empty) return false;
  x.empty = false;
  return x == b.cell(row, col) && (a.rows() < 2 || (row == 0 && !a.row_known(1)));
}

// Under xterm an erased cell and a space of its colours differ only in
// whether xterm counts the cell as written, which shows at the end of a
// line alone: before a written cell they are the same. And the cells of a
// new line after an erased end of a line come back erased (the EL that
// clears the end clears them too), which shows nowhere.
bool same_under_xterm(const ScreenModel& a, const ScreenModel& b, int row, int col) {
  if (a.terminal() != ScreenModel::Terminal::xterm) return false;
  ScreenModel::Cell x = a.cell(row, col), y = b.cell(row, col);
  bool written_after = false, erased_before = false;
  for (int c = col + 1; c < a.cols(); ++c) written_after = written_after || a.cell(row, c).ch != 0;
  for (int c = col - 1; c >= 0 && a.cell(row, c).ch == 0; --c) erased_before = erased_before || !a.cell(row, c).empty;
  if (x.empty && !y.empty && !written_after && erased_before) {
    x.empty = false;
    return x == y;
  }
  ScreenModel::Pen erased;
  erased.fg = x.pen.fg;
  erased.bg = x.pen.bg;
  return written_after && x.ch == 0 && x.width == 1 && !x.empty && x.pen == erased && y.ch == ' ' && y.width == 1 &&
         y.mark[0] == 0 && y.pen == erased;
}

// Everything the repaint gives back: the cells of the rows the model
// knows, the cursor and its pending wrap, the pen, the character sets and
// the modes (but the left and right margins, which it leaves out, and a
// cursor look the program left unset). With
// `cells` false, all but the cells.
void compare(const ScreenModel& a, const ScreenModel& b, bool cells = true) {
  if (b.alternate_screen() != a.alternate_screen()) differ("the alternate screen");
  for (int row = 0; cells && row < a.rows(); ++row) {
    if (!a.row_known(row)) continue;
    for (int col = 0; col < a.cols(); ++col)
      if (!(b.cell(row, col) == a.cell(row, col)) && !blank_for_erased(a, b, row, col) &&
          !erased_for_new_line(a, b, row, col) && !same_under_xterm(a, b, row, col)) {
        const ScreenModel::Cell &x = a.cell(row, col), &y = b.cell(row, col);
        std::fprintf(stderr, "U+%04X+%04X width %d flags %x fg %d/%d bg %d/%d against U+%04X+%04X width %d flags %x fg %d/%d bg %d/%d\n",
                     static_cast<unsigned>(x.ch), static_cast<unsigned>(x.mark[0]), x.width, x.pen.flags, x.pen.fg.type, x.pen.fg.r, x.pen.bg.type, x.pen.bg.r,
                     static_cast<unsigned>(y.ch), static_cast<unsigned>(y.mark[0]), y.width, y.pen.flags, y.pen.fg.type, y.pen.fg.r, y.pen.bg.type, y.pen.bg.r);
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
  TerminalModes am = a.modes(), bm = b.modes();
  am.margins = bm.margins = false;
  // A cursor shape or blinking the program never set (or reset) is left to
  // the terminal, as it was.
  if (am.cursor_shape < 0) bm.cursor_shape = -1;
  if (am.cursor_blink < 0) bm.cursor_blink = -1;
  if (!(bm == am)) differ("the modes");
  if (b.cursor_visible() != a.cursor_visible()) differ("the cursor's visibility");
}

// The pop-down: the terminal, as the calculator left it, gets the model's
// repaint and must then be the model's screen. At the end of the input
// (`last`) also what the program could do next with what it saved (DECRC,
// leaving or entering the alternate screen) must come out the same on
// both, and the normal screen's cells once the program leaves the
// alternate one (the repaint paints them under it). Other cells are not
// compared there: a character half read at the end of the input comes out
// as U+FFFD in the model alone.
void pop_down(ScreenModel& model, ScreenModel& terminal, bool last) {
  std::string paint = model.repaint(true);
  terminal.feed(paint.data(), paint.size());
  if (std::getenv("QEL_FUZZ_SHOW")) {
    for (char ch : paint) std::fprintf(stderr, ch >= 32 && ch < 127 ? "%c" : "<%02x>", ch & 0xff);
    std::fprintf(stderr, "\n%d x %d\n", model.rows(), model.cols());
  }
  compare(model, terminal);
  bool under = model.alternate_screen();
  for (const char* next : {"\x1b" "8", "\x1b[?1049l", "\x1b[?47h\x1b" "8"}) {
    if (!last) break;
    std::string bytes(next);
    model.feed(bytes.data(), bytes.size());
    terminal.feed(bytes.data(), bytes.size());
    compare(model, terminal, under && !model.alternate_screen());
    under = under && model.alternate_screen();
  }
}

void run(const std::uint8_t* data, std::size_t size, ScreenModel::Terminal terminal, bool utf8, bool xterm_itself = false) {
  Input p(data, size);
  int rows = p.ConsumeIntegralInRange(1, 60), cols = p.ConsumeIntegralInRange(1, 200);
  ScreenModel m(rows, cols);
  m.set_terminal(terminal, utf8, xterm_itself);
  // The real terminal while the calculator is up: as the model was at the
  // hot key, then the calculator's traffic.
  std::optional<ScreenModel> shown;
  auto pop_up = [&] {
    shown = m;
    std::string traffic = popup_traffic(terminal);
    shown->feed(traffic.data(), traffic.size());
  };
  while (p.remaining_bytes() > 0) {
    switch (p.ConsumeIntegralInRange(0, 9)) {
      case 0:
        rows = p.ConsumeIntegralInRange(1, 60);
        cols = p.ConsumeIntegralInRange(1, 200);
        m.resize(rows, cols);
        if (shown) shown->resize(rows, cols);
        break;
      case 1:
        if (shown) {
          pop_down(m, *shown, false);
          shown.reset();
        } else {
          pop_up();
        }
        break;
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
  if (!shown) pop_up();
  pop_down(m, *shown, true);
}
}  // namespace

// Each input as a VT terminal in a UTF-8 locale and xterm itself in an
// 8-bit one would show it, and as tmux would.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  run(data, size, ScreenModel::Terminal::xterm, true);
  run(data, size, ScreenModel::Terminal::xterm, false, true);
  run(data, size, ScreenModel::Terminal::tmux, true);
  return 0;
}

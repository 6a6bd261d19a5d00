// The repaint: the screen model turned back into escape sequences.
#include "vt/screen_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
void append_move(std::string& out, int row, int col) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, col + 1);
  out += text;
}

void append_count(std::string& out, int n, char final) {
  char text[24];
  std::snprintf(text, sizeof text, "\x1b[%d%c", n, final);
  out += text;
}

// The SGR parameters of one colour: `base` 30 for the foreground, 40 for
// the background.
void append_colour(std::string& sgr, const ScreenModel::Colour& c, int base) {
  char text[32];
  switch (c.type) {
    case ScreenModel::Colour::default_colour: return;
    case ScreenModel::Colour::basic:
      std::snprintf(text, sizeof text, ";%d", c.r < 8 ? base + c.r : base + 60 + c.r - 8);
      break;
    case ScreenModel::Colour::palette: std::snprintf(text, sizeof text, ";%d;5;%d", base + 8, c.r); break;
    case ScreenModel::Colour::rgb: std::snprintf(text, sizeof text, ";%d;2;%d;%d;%d", base + 8, c.r, c.g, c.b); break;
  }
  sgr += text;
}

std::string pen_sgr(const ScreenModel::Pen& pen) {
  std::string sgr = "\x1b[0";
  if (pen.flags & ScreenModel::bold) sgr += ";1";
  if (pen.flags & ScreenModel::dim) sgr += ";2";
  if (pen.flags & ScreenModel::italic) sgr += ";3";
  int underline = (pen.flags & ScreenModel::underline_mask) >> ScreenModel::underline_shift;
  // Double underline as SGR 21, which terminals read that have no styles
  // of underline (xterm).
  if (underline == 1) sgr += ";4";
  else if (underline == 2) sgr += ";21";
  else if (underline > 2) sgr += ";4:" + std::to_string(underline);
  if (pen.flags & ScreenModel::double_underline) sgr += ";21";
  if (pen.flags & ScreenModel::blink) sgr += ";5";
  if (pen.flags & ScreenModel::reverse) sgr += ";7";
  if (pen.flags & ScreenModel::conceal) sgr += ";8";
  if (pen.flags & ScreenModel::strike) sgr += ";9";
  if (pen.flags & ScreenModel::overline) sgr += ";53";
  append_colour(sgr, pen.fg, 30);
  append_colour(sgr, pen.bg, 40);
  return sgr + "m";
}

// No wrapping while painting, so a character whose width the terminal
// reckons otherwise cannot scroll the screen. The DEC graphics set is
// reached with SO.
constexpr const char* kPainting = "\x1b[?7l\x1b(B\x1b)0\x0f";

constexpr std::uint16_t kSgrFlags = static_cast<std::uint16_t>(~ScreenModel::line_drawing);
bool same_look(const ScreenModel::Pen& a, const ScreenModel::Pen& b) {
  return (a.flags & kSgrFlags) == (b.flags & kSgrFlags) && a.fg == b.fg && a.bg == b.bg;
}
}  // namespace

// Paints rows of cells, choosing the pen and the character set only where
// they change, in the bytes the program wrote (UTF-8, or one byte of an
// 8-bit set).
class ScreenModel::Painter {
 public:
  Painter(std::string& out, const ScreenModel& model)
      : out_(out),
        eight_bit_(model.parser_.encoding() == OutputParser::Encoding::eight_bit),
        xterm_(model.terminal_ == Terminal::xterm),
        rows_(model.rows_),
        cols_(model.cols_) {}

  // The terminal's pen as the painting begins: plain, the G0 set.
  void start() {
    current_ = Pen{};
    shifted_ = false;
  }
  // The terminal's pen plain and the painting's character sets again,
  // where a cursor brought back has changed them.
  void reset() {
    out_ += "\x1b[0m\x1b(B\x1b)0\x0f";
    start();
  }
  void use(const Pen& pen) {
    if (!same_look(pen, current_)) {
      out_ += pen_sgr(pen);
      current_ = pen;
    }
    bool graphics = (pen.flags & line_drawing) != 0;
    if (graphics != shifted_) {
      out_ += graphics ? '\x0e' : '\x0f';
      shifted_ = graphics;
    }
  }
  void put_cell(const Cell& cell) {
    use(cell.pen);
    put_char(cell.ch);
    for (char32_t mark : cell.mark)
      if (mark) put_char(mark);
  }
  // An erased cell's colours (its background, and under xterm its
  // foreground), without attributes.
  static Pen erased_pen(const Cell& cell) {
    Pen pen;
    pen.fg = cell.pen.fg;
    pen.bg = cell.pen.bg;
    return pen;
  }
  // Each row the model knows, from its first column; a row it does not
  // know is left as the terminal has it, or cleared with `clear_unknown`.
  void paint(const Rows& rows, int count, bool clear_unknown) {
    clear_unknown_ = clear_unknown;
    for (int row = 0; row < count; ++row) {
      const Row& r = rows[static_cast<std::size_t>(row)];
      if (r.known) {
        bool emptied = empty_row(rows, row);
        append_move(out_, row, 0);
        paint_row(r.cells, row, emptied);
      } else if (clear_unknown) {
        append_move(out_, row, 0);
        use(Pen{});
        out_ += "\x1b[K";
      }
    }
  }

 private:
  void put_char(char32_t c) {
    if (eight_bit_ && c < 0x100) out_ += static_cast<char>(c);
    else append_utf8(out_, c);
  }
  static bool erased(const Cell& e) { return e.ch == 0 && e.width == 1; }
  bool empty_row(const Rows& rows, int row);
  void paint_row(const std::vector<Cell>& cells, int row, bool emptied);

  std::string& out_;
  const bool eight_bit_;
  const bool xterm_;
  const int rows_;
  const int cols_;
  bool clear_unknown_ = false;
  Pen current_;
  bool shifted_ = false;
};

// A row with cells of a new line is made a new line first, of their
// colours: a line inserted at the bottom of a scroll region of it and the
// row above pushes out only that row. xterm takes an IL at the top row for
// a scroll, whose line is erased, not new: there the line is inserted
// below and moved up by a DL, the row below painted again after (so not
// where that row is left as the terminal has it). False where it is not
// done.
bool ScreenModel::Painter::empty_row(const Rows& rows, int row) {
  const auto& cells = rows[static_cast<std::size_t>(row)].cells;
  auto first = std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.empty; });
  if (first == cells.end() || rows_ < 2) return false;
  if (row == 0 && !rows[1].known && !clear_unknown_) return false;
  use(erased_pen(*first));
  char text[64];
  if (row > 0) std::snprintf(text, sizeof text, "\x1b[%d;%dr\x1b[%dH\x1b[L\x1b[r", row, row + 1, row + 1);
  else std::snprintf(text, sizeof text, "\x1b[1;2r\x1b[2H\x1b[L\x1b[H\x1b[M\x1b[r");
  out_ += text;
  return true;
}

// Runs of erased cells go as ECH (under xterm EL, where no cells of a new
// line follow) and a move past them, cells of a new line as a move, the
// erased end of the row as EL from where each colour starts: xterm counts
// no cell EL clears as written, and drops them from the end of a line it
// copies or prints, but counts those ECH clears short of the end. Under
// tmux the end is the last run of one colour.
void ScreenModel::Painter::paint_row(const std::vector<Cell>& cells, int row, bool emptied) {
  auto at = [&](int c) -> const Cell& { return cells[static_cast<std::size_t>(c)]; };
  auto empty = [&](int c) { return emptied && at(c).empty; };
  auto same_blank = [&](int a, int b) { return erased(at(b)) && erased_pen(at(a)) == erased_pen(at(b)) && empty(a) == empty(b); };
  int last_empty = -1;
  for (int c = 0; c < cols_; ++c)
    if (empty(c)) last_empty = c;
  int end = cols_;
  if (xterm_) {
    while (end > 0 && erased(at(end - 1))) --end;
  } else {
    while (end > 0 && same_blank(cols_ - 1, end - 1)) --end;
  }
  for (int col = 0; col < end;) {
    const Cell& cell = at(col);
    if (cell.ch == 0) {  // erased (a lone right half cannot be)
      int run = 1;
      while (col + run < end && same_blank(col, col + run)) ++run;
      if (!empty(col)) {
        use(erased_pen(cell));
        // xterm: an EL clears what is still to be painted, and leaves no
        // cell written, but would clear the cells of a new line after it.
        if (xterm_ && col > last_empty) out_ += "\x1b[K";
        else append_count(out_, run, 'X');
      }
      if (col + run < cols_) append_count(out_, run, 'C');
      col += run;
    } else if (col + cell.width == cols_ && cell.mark[0]) {
      // Combining characters join the last column's character only
      // where wrapping is on: without it tmux joins them to the one
      // before.
      out_ += "\x1b[?7h";
      put_cell(cell);
      out_ += "\x1b[?7l";
      col += cell.width;
    } else {
      put_cell(cell);
      col += cell.width;
    }
  }
  for (int col = end; col < cols_;) {
    int run = 1;
    while (col + run < cols_ && same_blank(col, col + run)) ++run;
    if (!empty(col)) {
      if (col != end) append_move(out_, row, col);
      use(erased_pen(at(col)));
      out_ += "\x1b[K";
    }
    col += run;
  }
}

// The cursors the program saved, put back where the terminal keeps them:
// each set up (origin mode, position with a pending wrap, pen, character
// sets) and saved as the terminal saves it. The calculator's own use of
// the terminal has overwritten them all. Called with the whole screen as
// the region and the terminal on its normal screen; it ends on the screen
// the model shows.
void ScreenModel::append_saved_cursors(std::string& out) const {
  Painter painter(out, *this);
  // The cursor at `row`, `col` of `rows`, the wrap pending there written
  // as the cell it stands on.
  auto place = [&](const Rows& rows, int row, int col, bool pending) {
    if (!pending || col != cols_ - 1) {
      append_move(out, row, col);
      return;
    }
    append_move(out, row, pending_column(rows, row));
    painter.reset();
    append_pending_wrap(out, painter, rows, row);
  };
  // Once saved, an erased cell that a pending wrap was written over is
  // erased again (xterm keeps the wrap in the saved cursor, and would
  // count the blank as written).
  auto erase_again = [&](const Rows& rows, const Cursor& c) {
    if (!c.wrap_pending || c.col != cols_ - 1) return;
    int lead = pending_column(rows, c.row);
    const Cell& cell = rows[static_cast<std::size_t>(c.row)].cells[static_cast<std::size_t>(lead)];
    if (cell.ch != 0) return;
    append_move(out, c.row, lead);
    out += pen_sgr(Painter::erased_pen(cell)) + "\x1b[K";
  };
  auto set_up = [&](const Rows& rows, const Cursor& c) {
    out += c.origin ? "\x1b[?6h" : "\x1b[?6l";
    place(rows, c.row, c.col, c.wrap_pending && terminal_ == Terminal::xterm);
    out += pen_sgr(pen_as_set(c));  // so that it comes back as the program's does
    out += c.g[0] ? "\x1b(0" : "\x1b(B";
    out += c.g[1] ? "\x1b)0" : "\x1b)B";
    out += c.shift ? '\x0e' : '\x0f';
  };
  // A screen's cursor saved (DECSC), then its keyboard flags.
  auto save_with_flags = [&](const Rows& rows, const Cursor& c, const KeyboardFlags& flags) {
    set_up(rows, c);
    out += "\x1b" "7";
    erase_again(rows, c);
    out += keyboard_sequence(flags);
  };
  // Each screen's kitty keyboard flags go with it, the shown one's last.
  const KeyboardFlags* keyboard = modes_.keyboard;
  if (terminal_ == Terminal::xterm && alternate_) {
    // The normal screen's slot, also where 1049 saves, then the alternate
    // screen's.
    out += keyboard_sequence(keyboard[0]);
    set_up(main_rows_, saved_);
    out += "\x1b[?1049h";
    save_with_flags(alternate_rows_, saved_alternate_, keyboard[1]);
  } else if (terminal_ == Terminal::xterm) {
    // The alternate screen's, reached by 47, which neither clears nor
    // saves there, with what the alternate screen showed, which it shows
    // again at the next 47 or 1047 (the calculator drew over it); then the
    // normal screen's, last, so that a terminal without an alternate
    // screen keeps that one.
    out += "\x1b[?47h";
    out += kPainting;
    painter.start();
    painter.paint(alternate_rows_, rows_, true);
    out += "\x1b[0m";
    save_with_flags(alternate_rows_, saved_alternate_, keyboard[1]);
    out += "\x1b[?47l";
    save_with_flags(main_rows_, saved_, keyboard[0]);
  } else {
    // The position and pen kept for leaving the alternate screen (past
    // the last column where a wrap was pending), then the cursor saved
    // for both screens.
    if (saved_main_position_) {
      place(main_rows_, saved_main_.row, saved_main_.col, saved_main_.wrap_pending);
      out += pen_sgr(saved_main_.pen);
      out += alternate_ ? "\x1b[?1049h" : "\x1b[?1049h\x1b[?1049l";
    } else if (alternate_) {
      out += pen_sgr(saved_main_.pen) + "\x1b[?1047h";
    }
    set_up(screen(), saved_);
    out += "\x1b" "7";
  }
  out += "\x1b[?6l\x1b[0m";
}

// A wrap pending at the last column of row `row` of `rows`, the cursor
// there: the last character is written again with wrapping on, or a blank
// of the erased cell's colours where the cell was erased since (scrolled
// away, or erased under tmux, which keeps the wrap pending through
// erasing).
void ScreenModel::append_pending_wrap(std::string& out, Painter& painter, const Rows& rows, int row) const {
  const auto& cells = rows[static_cast<std::size_t>(row)].cells;
  const Cell& last = cells[static_cast<std::size_t>(pending_column(rows, row))];
  out += "\x1b[?7h";
  if (last.ch != 0) {
    painter.put_cell(last);
  } else {
    painter.use(Painter::erased_pen(last));
    out += ' ';
  }
}

// Where a character leaving a wrap pending on row `row` starts: the last
// column, or the one before where a wide character ends the row.
int ScreenModel::pending_column(const Rows& rows, int row) const {
  const auto& cells = rows[static_cast<std::size_t>(row)].cells;
  int lead = cols_ - 1;
  if (lead > 0 && cells[static_cast<std::size_t>(lead)].width == 0) --lead;
  return lead;
}

// The cursor where the program has it, with the region and origin mode.
// In origin mode a cursor above the region is reached from the screen's
// corner, where tmux's DECSTBM leaves it, and under xterm from the cursor
// the program saved, which is where it came from; otherwise it is placed
// inside the region.
void ScreenModel::append_cursor(std::string& out, Painter& painter) const {
  int row = cursor_.row;
  int col = cursor_.wrap_pending ? pending_column(screen(), row) : cursor_.col;
  const Cursor& saved = terminal_ == Terminal::xterm && alternate_ ? saved_alternate_ : saved_;
  int saved_row = std::min(saved.row, bottom());
  bool above = modes_.origin && row < top();
  if (above && terminal_ == Terminal::tmux) {
    out += "\x1b[?6h";
    out += region_sequence(modes_);
    if (row > 0) append_count(out, row, 'B');
    append_count(out, col + 1, 'G');
  } else if (above && saved.origin && saved_row < top()) {
    // The column by CR and CUF: xterm's CHA in origin mode would take the
    // cursor into the region.
    out += region_sequence(modes_);
    // The saved cursor brings its pen and character sets: the painting's
    // are set again, for a pending wrap written there.
    out += "\x1b" "8";
    painter.reset();
    if (row != saved_row) append_count(out, std::abs(row - saved_row), row > saved_row ? 'B' : 'A');
    out += '\r';
    if (col > 0) append_count(out, col, 'C');
  } else {
    out += region_sequence(modes_);
    if (modes_.origin) {
      out += "\x1b[?6h";
      row = std::max(row - top(), 0);
    }
    append_move(out, row, col);
  }
  if (cursor_.wrap_pending) append_pending_wrap(out, painter, screen(), cursor_.row);
}

std::string ScreenModel::repaint(bool normal_screen_too) const {
  std::string out = "\x1b[0m\x1b[?6l\x1b[r\x1b[4l";
  Painter painter(out, *this);
  if (alternate_ && (normal_screen_too || has_new_line_cells(main_rows_))) {
    // The normal screen first, on the terminal's own normal screen, for
    // when the program leaves the alternate one (xterm made the cells of
    // its new lines plain erased ones when the calculator's screen came
    // and went).
    out += kPainting;
    painter.start();
    painter.paint(main_rows_, rows_, clear_unknown_);
    out += "\x1b[0m";
  }
  append_saved_cursors(out);
  out += kPainting;
  painter.start();
  painter.paint(screen(), rows_, clear_unknown_);
  append_cursor(out, painter);
  out += mode_sequence(modes_);
  out += cursor_.g[0] ? "\x1b(0" : "\x1b(B";
  out += cursor_.g[1] ? "\x1b)0" : "\x1b)B";
  out += cursor_.shift ? '\x0e' : '\x0f';
  out += cursor_visible_ ? "\x1b[?25h" : "\x1b[?25l";
  // The pen the program was writing with.
  out += pen_sgr(cursor_.pen);
  return out;
}

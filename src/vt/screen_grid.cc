// The screen model's grid: the scroll region, line feeds and scrolling,
// erasing (ED, EL), inserting and deleting cells and lines, filling
// (DECALN), and writing characters into the cells (REP too).
#include "vt/screen_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {
struct Range {
  char32_t first, last;
};

// Characters that take no cell of their own (combining marks, joiners,
// the vowels and final consonants of conjoining Hangul jamo).
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x0900, 0x0902}, {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1160, 0x11FF}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D},
    {0x3099, 0x309A}, {0xD7B0, 0xD7FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// Characters two cells wide (East Asian wide and full-width, emoji).
constexpr Range kWide[] = {
    {0x1100, 0x115F}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0},
    {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F},
    {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5},
    {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
    {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
};

template <std::size_t N>
bool in(const Range (&table)[N], char32_t c) {
  const Range* end = table + N;
  const Range* at = std::lower_bound(table, end, c, [](const Range& r, char32_t v) { return r.last < v; });
  return at != end && c >= at->first;
}

// The widths of the Basic Multilingual Plane, two bits a character, taken
// from the tables above when compiling: one load for the characters nearly
// all output is made of (the replacement character and box lines among
// them). C0 controls and DEL, which come with the text, read as 3: not a
// character a cell wide, so that telling them apart costs no test of its
// own where text is written.
constexpr char32_t kPlane = 0x10000;
struct PlaneWidths {
  std::uint8_t bits[kPlane / 4];
};

constexpr PlaneWidths plane_widths() {
  PlaneWidths t{};
  for (auto& b : t.bits) b = 0x55;  // width 1 everywhere
  auto set = [&t](char32_t c, unsigned width) {
    unsigned shift = (c & 3) * 2;
    t.bits[c >> 2] = static_cast<std::uint8_t>((t.bits[c >> 2] & ~(3u << shift)) | (width << shift));
  };
  // Zero width goes over wide, as in the search below.
  for (const Range& r : kWide)
    for (char32_t c = r.first; c <= r.last && c < kPlane; ++c) set(c, 2);
  for (const Range& r : kZeroWidth)
    for (char32_t c = r.first; c <= r.last && c < kPlane; ++c) set(c, 0);
  for (char32_t c = 0; c < 0x20; ++c) set(c, 3);
  set(0x7f, 3);
  return t;
}

constexpr PlaneWidths kPlaneWidths = plane_widths();

inline int char_width(char32_t c) {
  if (c < kPlane) return (kPlaneWidths.bits[c >> 2] >> ((c & 3) * 2)) & 3;
  if (in(kZeroWidth, c)) return 0;
  return in(kWide, c) ? 2 : 1;
}
}  // namespace

// A wide character loses both halves when either is overwritten or erased;
// the half left over becomes `left_over`.
void mend_row(std::vector<ScreenModel::Cell>& cells, const ScreenModel::Cell& left_over) {
  std::size_t n = cells.size();
  for (std::size_t c = 0; c < n; ++c) {
    ScreenModel::Cell& cell = cells[c];
    bool lost = (cell.width == 2 && (c + 1 >= n || cells[c + 1].width != 0)) ||
                (cell.width == 0 && (c == 0 || cells[c - 1].width != 2));
    if (lost) cell = left_over;
  }
}

// An erased cell: the pen's background, and under xterm its foreground
// too (which shows where the cell is selected).
// xterm itself shows a bold pen's first eight colours bright, and an
// erased cell, which has no bold, keeps the bright one.
ScreenModel::Cell ScreenModel::blank() const {
  Cell c;
  c.pen.bg = cursor_.pen.bg;
  if (terminal_ == Terminal::xterm) c.pen.fg = cursor_.pen.fg;
  if (xterm_itself_ && (cursor_.pen.flags & bold) && c.pen.fg.type == Colour::basic && c.pen.fg.r < 8) c.pen.fg.r += 8;
  return c;
}

// The half of a wide character left over when the other is overwritten or
// erased: a blank of the default colours under tmux, of the pen's under
// xterm.
ScreenModel::Cell ScreenModel::left_over() const { return terminal_ == Terminal::xterm ? blank() : Cell{}; }

int ScreenModel::top() const {
  int t = modes_.scroll_top;
  return t > 0 ? std::min(t - 1, rows_ - 1) : 0;
}

int ScreenModel::bottom() const {
  int b = modes_.scroll_bottom;
  return b > 0 ? std::clamp(b - 1, top(), rows_ - 1) : rows_ - 1;
}

void ScreenModel::move_to(int row, int col) {
  cursor_.row = std::clamp(row, 0, rows_ - 1);
  cursor_.col = std::clamp(col, 0, cols_ - 1);
  cursor_.wrap_pending = false;
}

// The rows that scroll off the top of the normal screen go into its
// history, which keeps as many as a grow of the screen can take back. In
// their place come rows whose cells the caller clears.
void ScreenModel::keep_in_history(int n) {
  for (int i = 0; i < n; ++i) {
    Row spare;
    if (history_.size() >= static_cast<std::size_t>(kMaxHistory)) {
      spare = std::move(history_.front());
      history_.pop_front();
    }
    spare.cells.resize(static_cast<std::size_t>(cols_));
    Row& top = main_rows_[static_cast<std::size_t>(i)];
    history_.push_back(std::move(top));
    top = std::move(spare);
  }
}

void ScreenModel::scroll_up(int from, int to, int n, bool into_history, Clear how) {
  if (from > to) return;
  n = std::min(n, to - from + 1);
  if (into_history && from == 0 && !alternate_) keep_in_history(n);
  if (from == 0 && to == rows_ - 1) {
    // The whole screen: the ring turns.
    for (int k = 0; k < n; ++k) screen().turn_up();
    clear_rows(to - n + 1, to + 1, how);
    return;
  }
  auto& rows = screen().straight();
  if (n == 1) {
    // A line feed: one pass of moves, where a rotate swaps.
    Row first = std::move(rows[static_cast<std::size_t>(from)]);
    std::move(rows.begin() + from + 1, rows.begin() + to + 1, rows.begin() + from);
    rows[static_cast<std::size_t>(to)] = std::move(first);
  } else {
    std::rotate(rows.begin() + from, rows.begin() + from + n, rows.begin() + to + 1);
  }
  clear_rows(to - n + 1, to + 1, how);
}

void ScreenModel::scroll_down(int from, int to, int n, Clear how) {
  if (from > to) return;
  n = std::min(n, to - from + 1);
  auto& rows = screen().straight();
  if (n == 1) {
    Row last = std::move(rows[static_cast<std::size_t>(to)]);
    std::move_backward(rows.begin() + from, rows.begin() + to, rows.begin() + to + 1);
    rows[static_cast<std::size_t>(from)] = std::move(last);
  } else {
    std::rotate(rows.begin() + from, rows.begin() + to + 1 - n, rows.begin() + to + 1);
  }
  clear_rows(from, from + n, how);
}

void ScreenModel::line_feed() {
  if (cursor_.row == bottom()) {
    gather_scroll(1);
    scroll_up(top(), bottom(), 1);
  }
  else if (cursor_.row < rows_ - 1) ++cursor_.row;
}

void ScreenModel::reverse_line_feed() {
  if (cursor_.row == top()) {
    gather_scroll(-1);
    scroll_down(top(), bottom(), 1);
  }
  else if (cursor_.row > 0) --cursor_.row;
}

// tmux keeps a cursor past the last column there through line feeds (and
// index, reverse index, tabs and row moves).
void ScreenModel::index() {
  if (terminal_ != Terminal::tmux) cursor_.wrap_pending = false;
  line_feed();
}

void ScreenModel::reverse_index() {
  if (terminal_ != Terminal::tmux) cursor_.wrap_pending = false;
  reverse_line_feed();
}

void ScreenModel::next_line() {
  carriage_return();
  line_feed();
}

// The cell an erase of `how` up to column `to` leaves: under xterm, a
// space where an erase in a line stops short of its end, and an empty cell
// in a new line.
ScreenModel::Cell ScreenModel::cleared(Clear how, int to) const {
  Cell c = blank();
  if (terminal_ != Terminal::xterm) return c;
  if (how == Clear::erase_in_line && to < cols_) c.ch = ' ';
  if (how == Clear::new_line) c.empty = true;
  return c;
}

void ScreenModel::clear_cells(int row, int from, int to, Clear how) {
  from = std::max(from, 0);
  to = std::min(to, cols_);
  if (from >= to) return;
  auto& r = screen()[static_cast<std::size_t>(row)];
  // Copied from a row of blanks kept for the purpose: one copy for the
  // whole stretch.
  Cell b = cleared(how, to);
  if (b.empty) new_lines_[alternate_] = true;
  if (blank_row_.size() != static_cast<std::size_t>(cols_) || !(blank_row_[0] == b)) {
    // Filled by doubling copies (the background changes often in coloured
    // output): a fill of cell after cell compiles to a loop that stalls on
    // a store to the stack in every cell.
    std::size_t n = static_cast<std::size_t>(cols_);
    blank_row_.resize(n);
    blank_row_[0] = b;
    for (std::size_t done = 1; done < n; done *= 2)
      std::memcpy(blank_row_.data() + done, blank_row_.data(), std::min(done, n - done) * sizeof(Cell));
  }
  static_assert(std::is_trivially_copyable_v<Cell>);
  std::memcpy(r.cells.data() + from, blank_row_.data(), static_cast<std::size_t>(to - from) * sizeof(Cell));
  if ((from > 0 && r.cells[static_cast<std::size_t>(from - 1)].width == 2) ||
      (to < cols_ && r.cells[static_cast<std::size_t>(to)].width == 0))
    mend_row(r.cells, left_over());
  r.known = true;
}

void ScreenModel::clear_rows(int from, int to, Clear how) {
  for (int r = std::max(from, 0); r < std::min(to, rows_); ++r) clear_cells(r, 0, cols_, how);
}

// ED: from the cursor (0), up to it (1), all (2), or the rows scrolled
// off (3). tmux moves the screen into its history, past what a grow takes
// back, when it is cleared whole or from the top.
void ScreenModel::erase_display(int how, bool past_end) {
  draw_scrolls();
  bool into_history = terminal_ == Terminal::tmux && !alternate_;
  switch (how) {
    case 0:
      if (into_history && cursor_.row == 0 && cursor_.col == 0) history_.clear();
      clear_cells(cursor_.row, past_end ? cols_ : cursor_.col, cols_);
      clear_rows(cursor_.row + 1, rows_);
      break;
    case 1:
      clear_rows(0, cursor_.row);
      clear_cells(cursor_.row, 0, cursor_.col + 1, Clear::erase_in_line);
      break;
    case 2:
      if (into_history) history_.clear();
      clear_rows(0, rows_);
      break;
    case 3: history_.clear(); break;
    default: break;
  }
}

// EL: from the cursor (0), up to it (1) or the whole row (2).
void ScreenModel::erase_line(int how, bool past_end) {
  switch (how) {
    case 0:
      row_to_redraw();
      clear_cells(cursor_.row, past_end ? cols_ : cursor_.col, cols_);
      break;
    case 1: clear_cells(cursor_.row, 0, cursor_.col + 1, row_to_redraw() ? Clear::erase : Clear::erase_in_line); break;
    case 2: clear_cells(cursor_.row, 0, cols_); break;
    default: break;
  }
}

// IL and DL. xterm: inside the scroll region, to its bottom, and to the
// first column; tmux keeps the column, and outside the region works to the
// bottom of the screen.
void ScreenModel::insert_or_delete_lines(int n, bool insert) {
  bool tmux = terminal_ == Terminal::tmux;
  bool inside = cursor_.row >= top() && cursor_.row <= bottom();
  if (!inside && !tmux) return;
  int last = inside ? bottom() : rows_ - 1;
  // xterm gathers an IL at the top row, and a DL at the top of the region,
  // with its scrolls, and its lines come in erased as a scroll's do.
  Clear how = inside && gather_lines(n, insert) ? Clear::erase : Clear::new_line;
  if (insert) scroll_down(cursor_.row, last, n, how);
  else scroll_up(cursor_.row, last, n, false, how);
  if (!tmux) cursor_.col = 0;
}

// DECALN: the screen full of E, the whole screen scrolling, the cursor
// home. xterm also leaves origin mode and drops the pen's attributes (and
// its direct colours, which it then reads as no colour); xterm itself keeps
// the bright colour a bold pen showed.
void ScreenModel::fill_with_e() {
  set_region(0, 0);
  if (terminal_ == Terminal::xterm) {
    modes_.origin = false;
    Pen& pen = cursor_.pen;
    bool bright = xterm_itself_ && (pen.flags & bold) && pen.fg.type == Colour::basic && pen.fg.r < 8;
    pen.flags = 0;
    if (bright) {
      pen.fg.r = static_cast<std::uint8_t>(pen.fg.r + 8);
      cursor_.kept_bright = true;
    }
    if (pen.fg.type == Colour::rgb) pen.fg = Colour{};
    if (pen.bg.type == Colour::rgb) pen.bg = Colour{};
  }
  Cell e;
  e.ch = 'E';
  for (auto& r : screen()) {
    std::fill(r.cells.begin(), r.cells.end(), e);
    r.known = true;
  }
  move_to(0, 0);
}

// ICH. tmux moves nothing when the cells inserted reach the end of the
// line, from anywhere but its last column.
void ScreenModel::insert_characters(int n) {
  if (terminal_ == Terminal::tmux && cursor_.col < cols_ - 1 && n >= cols_ - cursor_.col) return;
  insert_cells(n);
}

// xterm's inserted cells are spaces it counts as written.
void ScreenModel::insert_cells(int n) {
  row_to_redraw();
  n = std::min(n, cols_ - cursor_.col);
  auto& r = screen()[static_cast<std::size_t>(cursor_.row)];
  Cell inserted = blank();
  if (terminal_ == Terminal::xterm) inserted.ch = ' ';
  r.cells.insert(r.cells.begin() + cursor_.col, static_cast<std::size_t>(n), inserted);
  r.cells.resize(static_cast<std::size_t>(cols_));
  mend_row(r.cells, left_over());
  r.known = true;
}

void ScreenModel::delete_cells(int n) {
  row_to_redraw();
  n = std::min(n, cols_ - cursor_.col);
  auto& r = screen()[static_cast<std::size_t>(cursor_.row)];
  r.cells.erase(r.cells.begin() + cursor_.col, r.cells.begin() + cursor_.col + n);
  r.cells.resize(static_cast<std::size_t>(cols_), blank());
  mend_row(r.cells, left_over());
  r.known = true;
}

void ScreenModel::put(char32_t c, int width) {
  if (scroll_amt_ || refresh_amt_) row_to_redraw();
  auto& r = screen()[static_cast<std::size_t>(cursor_.row)];
  std::size_t at = static_cast<std::size_t>(cursor_.col);
  bool cut = r.cells[at].width == 0 || r.cells[at + static_cast<std::size_t>(width) - 1].width == 2;
  Cell cell;
  cell.ch = c;
  cell.width = static_cast<std::uint8_t>(width);
  cell.pen = cursor_.pen;
  bool graphics = cursor_.g[cursor_.shift];
  if (c < 0x80 && graphics) cell.pen.flags |= line_drawing;
  r.cells[at] = cell;
  if (width == 2) {
    cell.ch = 0;
    cell.width = 0;
    r.cells[at + 1] = cell;
  }
  if (cut) mend_row(r.cells, left_over());
  r.known = true;
}

// REP: the character just written again. xterm writes it as often as
// asked, wrapping as text does; tmux repeats only ASCII, to the end of the
// line at most, and nothing past the last column. Neither repeats after
// anything else, a repeat included.
void ScreenModel::repeat(int n, bool past_end) {
  char32_t c = last_printed_;
  if (c == 0) return;
  if (terminal_ == Terminal::tmux) {
    if (past_end || c >= 0x80) return;
    n = std::min(n, cols_ - cursor_.col);
  }
  for (int i = 0; i < n; ++i) write(c);
}

// A character written past the last column goes to the start of the next
// row. tmux clears a row that the wrap scrolls in with the default
// background, whatever the pen's.
void ScreenModel::wrap_line() {
  cursor_.col = 0;
  if (terminal_ != Terminal::tmux) {
    line_feed();
    return;
  }
  Colour background = cursor_.pen.bg;
  cursor_.pen.bg = Colour{};
  line_feed();
  cursor_.pen.bg = background;
}

// A character that takes no cell of its own. xterm joins it to the cell
// last written, whatever came since, a blank becoming a space. tmux joins it to the cell left of the cursor
// (the last one, past the last column), whatever came since, a blank
// becoming a space; at the first column it is dropped.
void ScreenModel::join(char32_t c) {
  Cell* cell = nullptr;
  if (terminal_ == Terminal::tmux) {
    int col = cursor_.wrap_pending ? cols_ - 1 : cursor_.col - 1;
    auto& cells = screen()[static_cast<std::size_t>(cursor_.row)].cells;
    while (col > 0 && cells[static_cast<std::size_t>(col)].width == 0) --col;
    if (col < 0 || cells[static_cast<std::size_t>(col)].width == 0) return;
    cell = &cells[static_cast<std::size_t>(col)];
    if (cell->ch == 0) cell->ch = ' ';
    screen()[static_cast<std::size_t>(cursor_.row)].known = true;
  } else {
    // xterm: the cell last written, whatever came since, once anything
    // was.
    if (!written_) return;
    cell = &screen()[static_cast<std::size_t>(last_row_)].cells[static_cast<std::size_t>(last_col_)];
    if (cell->width == 0) return;
    if (cell->ch == 0) *cell = Cell{' ', {}, 1, false, cell->pen};
    screen()[static_cast<std::size_t>(last_row_)].known = true;
  }
  for (char32_t& mark : cell->mark)
    if (mark == 0) {
      mark = c;
      break;
    }
}

void ScreenModel::write(char32_t c) {
  int width = char_width(c);
  if (width == 0) {
    join(c);
    return;
  }
  if (width > cols_) {  // nowhere to put it
    last_printed_ = 0;
    return;
  }
  bool wrap = modes_.autowrap;
  if (cursor_.wrap_pending) {
    cursor_.wrap_pending = false;
    if (wrap) wrap_line();
  }
  if (cursor_.col + width > cols_) {
    if (wrap) {
      wrap_line();
    } else if (terminal_ == Terminal::xterm && width == 2 && wide_run_col_ >= 0) {
      // xterm writes it over the wide character just before it.
      cursor_.col = wide_run_col_;
    } else {  // a wide character that does not fit is dropped
      last_printed_ = 0;
      return;
    }
  }
  if (modes_.insert) insert_cells(width);
  put(c, width);
  last_printed_ = c;
  last_row_ = cursor_.row;
  written_ = true;
  last_col_ = cursor_.col;
  wide_run_col_ = width == 2 ? cursor_.col : -1;
  cursor_.col += width;
  if (cursor_.col >= cols_) {
    cursor_.col = cols_ - 1;
    cursor_.wrap_pending = wrap || terminal_ == Terminal::xterm;
  }
}

// The same as `print` of each character, with the cells of a row written
// in one go: a character needs no width lookup, joins nothing and can cut
// a wide character only at either end of the part of the run in the row.
void ScreenModel::print_ascii(const char* text, std::size_t length) {
  if (modes_.insert) {
    for (std::size_t i = 0; i < length; ++i) write(static_cast<unsigned char>(text[i]));
    return;
  }
  Pen pen = cursor_.pen;
  if (cursor_.g[cursor_.shift]) pen.flags |= line_drawing;
  std::size_t i = 0;
  while (i < length) {
    // A pending wrap and the last column are left to `print`.
    if (cursor_.wrap_pending || cursor_.col >= cols_ - 1) {
      write(static_cast<unsigned char>(text[i++]));
      continue;
    }
    if (scroll_amt_ || refresh_amt_) row_to_redraw();
    auto& r = screen()[static_cast<std::size_t>(cursor_.row)];
    std::size_t n = std::min(static_cast<std::size_t>(cols_ - cursor_.col), length - i);
    Cell* cells = r.cells.data() + cursor_.col;
    bool cut = cells[0].width == 0 || cells[n - 1].width == 2;
    Cell cell;
    cell.pen = pen;
    for (std::size_t k = 0; k < n; ++k) {
      cell.ch = static_cast<unsigned char>(text[i + k]);
      cells[k] = cell;
    }
    if (cut) mend_row(r.cells, left_over());
    r.known = true;
    i += n;
    wide_run_col_ = -1;
    last_printed_ = static_cast<unsigned char>(text[i - 1]);
    last_row_ = cursor_.row;
    written_ = true;
    last_col_ = cursor_.col + static_cast<int>(n) - 1;
    cursor_.col += static_cast<int>(n);
    if (cursor_.col >= cols_) {
      cursor_.col = cols_ - 1;
      cursor_.wrap_pending = modes_.autowrap || terminal_ == Terminal::xterm;
    }
  }
}

// A batch of characters and C0 controls, as `write` or `control` of each:
// a run of characters a cell wide with room after them in the row is
// written here, anything else by `write` or `control`. A C1 control in
// UTF-8 takes no cell and does nothing.
void ScreenModel::print_text(const char32_t* text, std::size_t length) {
  const bool insert = modes_.insert;
  const int last = cols_ - 1;
  // The cell written, but for its character: in the DEC special graphics
  // set an ASCII character is marked as drawn in it. Indexed by whether the
  // character is ASCII, not chosen by a branch.
  Cell written_as[2];
  auto choose_pens = [&] {
    written_as[0].pen = written_as[1].pen = cursor_.pen;
    if (cursor_.g[cursor_.shift]) written_as[1].pen.flags |= line_drawing;
  };
  choose_pens();
  std::size_t i = 0;
  while (i < length) {
    if (!insert && !cursor_.wrap_pending && cursor_.col < last) {
      if (scroll_amt_ || refresh_amt_) row_to_redraw();
      auto& r = screen()[static_cast<std::size_t>(cursor_.row)];
      Cell* cells = r.cells.data();
      int col = cursor_.col;
      char32_t written = 0;
      for (; i < length && col < last; ++i) {
        char32_t c = text[i];
        if (c - 0x80 < 0x20) continue;
        if (char_width(c) != 1) break;
        Cell& cell = cells[col];
        bool cut = cell.width != 1;
        cell = written_as[c < 0x80];
        cell.ch = c;
        if (cut) mend_row(r.cells, left_over());
        written = c;
        ++col;
      }
      if (written != 0) {
        wide_run_col_ = -1;
        r.known = true;
        last_printed_ = written;
        last_row_ = cursor_.row;
        written_ = true;
        last_col_ = col - 1;
        cursor_.col = col;
      }
      if (i == length) break;
    }
    char32_t c = text[i++];
    if (c < 0x20 || c == 0x7f) {
      control(static_cast<unsigned char>(c));
      if (c == 0x0e || c == 0x0f) choose_pens();  // the shift changes the set
    } else if (c < 0x80 || c >= 0xA0) {
      write(c);
    }
  }
}

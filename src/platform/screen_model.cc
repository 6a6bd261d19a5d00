// The screen model: a small terminal over a grid of cells, and the repaint
// from it.
#include "platform/screen_model.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {
// Both ends belong to the range, so a single character is written with the same value twice.
struct Range {
  char32_t first, last;
};

// Characters that take no cell of their own (combining marks, joiners).
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x0900, 0x0902}, {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302D},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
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

// A binary search, which works because both tables are in ascending order with no overlaps. A new
// range must go in at its sorted place, or lookups near it will miss.
template <std::size_t N>
bool in(const Range (&table)[N], char32_t c) {
  const Range* end = table + N;
  // Finds the first range that does not end before c. For 0x0485 in kZeroWidth this skips {0x0300,
  // 0x036F} and stops at {0x0483, 0x0489}; the check of `first` then tells a hit from a gap
  // between two ranges.
  const Range* at = std::lower_bound(table, end, c, [](const Range& r, char32_t v) { return r.last < v; });
  return at != end && c >= at->first;
}

int char_width(char32_t c) {
  // Both tables start above this point, so Latin text skips the searches.
  if (c < 0x300) return 1;
  // Must come before the wide test, because the tables overlap: 0x3099 lies inside the wide range
  // 0x3041 to 0x33FF but is a combining mark and has to give 0.
  if (in(kZeroWidth, c)) return 0;
  return in(kWide, c) ? 2 : 1;
}

// The lead byte tells the length and the following bytes carry six bits apiece. 0x20AC takes the
// three-byte branch: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, which is E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The model counts rows and columns from 0 and the terminal from 1, so the top left cell (0, 0)
// becomes ESC [ 1 ; 1 H.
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
    // Adds nothing, since pen_sgr opens with a reset that has already selected the default
    // colours.
    case ScreenModel::Colour::default_colour: return;
    case ScreenModel::Colour::basic:
      // Colours 0 to 7 follow the base directly and 8 to 15 use the bright block 60 higher. Colour
      // 9 gives 30 + 60 + 9 - 8 = 91 as foreground and 101 as background, the reverse of what
      // sgr() does on input.
      std::snprintf(text, sizeof text, ";%d", c.r < 8 ? base + c.r : base + 60 + c.r - 8);
      break;
    case ScreenModel::Colour::palette: std::snprintf(text, sizeof text, ";%d;5;%d", base + 8, c.r); break;
    case ScreenModel::Colour::rgb: std::snprintf(text, sizeof text, ";%d;2;%d;%d;%d", base + 8, c.r, c.g, c.b); break;
  }
  sgr += text;
}

// Describes the whole pen from a reset rather than the difference from the last one, so the result
// is right whatever attributes the terminal had before.
std::string pen_sgr(const ScreenModel::Pen& pen) {
  std::string sgr = "\x1b[0";
  if (pen.flags & ScreenModel::bold) sgr += ";1";
  if (pen.flags & ScreenModel::dim) sgr += ";2";
  if (pen.flags & ScreenModel::italic) sgr += ";3";
  // The underline style is a small number packed into the flags, not a single bit. Style 1 is sent
  // as plain 4, and style 3 as 4:3, the colon form that sgr() also reads.
  int underline = (pen.flags & ScreenModel::underline_mask) >> ScreenModel::underline_shift;
  if (underline == 1) sgr += ";4";
  else if (underline > 1) sgr += ";4:" + std::to_string(underline);
  if (pen.flags & ScreenModel::blink) sgr += ";5";
  if (pen.flags & ScreenModel::reverse) sgr += ";7";
  if (pen.flags & ScreenModel::conceal) sgr += ";8";
  if (pen.flags & ScreenModel::strike) sgr += ";9";
  if (pen.flags & ScreenModel::overline) sgr += ";53";
  append_colour(sgr, pen.fg, 30);
  append_colour(sgr, pen.bg, 40);
  return sgr + "m";
}

// Line drawing is chosen with SO and SI, not with SGR, so a change in that flag alone must not
// cause a new SGR sequence.
constexpr std::uint16_t kSgrFlags = static_cast<std::uint16_t>(~ScreenModel::line_drawing);
bool same_look(const ScreenModel::Pen& a, const ScreenModel::Pen& b) {
  return (a.flags & kSgrFlags) == (b.flags & kSgrFlags) && a.fg == b.fg && a.bg == b.bg;
}
}  // namespace

// The clamps guarantee at least one row and one column, which the code relies on wherever it uses
// rows_ - 1, cols_ - 1 or the last cell of a row.
ScreenModel::ScreenModel(int rows, int cols)
    : rows_(std::clamp(rows, 1, kMaxRows)), cols_(std::clamp(cols, 1, kMaxColumns)) {
  // The main screen starts out unknown, because the terminal may already show something there;
  // repaint() treats such rows separately. The alternate screen is cleared on entry by
  // switch_screen(), so its rows count as known.
  Row unknown{std::vector<Cell>(static_cast<std::size_t>(cols_)), false};
  main_rows_.assign(static_cast<std::size_t>(rows_), unknown);
  unknown.known = true;
  alternate_rows_.assign(static_cast<std::size_t>(rows_), unknown);
  reset_tabs();
}

// ---- the grid --------------------------------------------------------------

ScreenModel::Cell ScreenModel::blank() const {
  // Erased cells take the background of the current pen and none of its other attributes. The
  // scrolling, clearing, inserting and deleting code fills with this.
  Cell c;
  c.pen.bg = cursor_.pen.bg;
  return c;
}

// The tracker holds margins counted from 1, with 0 for none set; top() and bottom() turn them into
// row indexes inside the grid. With no margins on 24 rows they give 0 and 23.
int ScreenModel::top() const {
  int t = tracker_.modes().scroll_top;
  return t > 0 ? std::min(t - 1, rows_ - 1) : 0;
}

int ScreenModel::bottom() const {
  int b = tracker_.modes().scroll_bottom;
  return b > 0 ? std::clamp(b - 1, top(), rows_ - 1) : rows_ - 1;
}

// Clamps any target into the grid and drops a pending wrap, so callers may pass positions computed
// from unchecked parameters.
void ScreenModel::move_to(int row, int col) {
  cursor_.row = std::clamp(row, 0, rows_ - 1);
  cursor_.col = std::clamp(col, 0, cols_ - 1);
  cursor_.wrap_pending = false;
}

void ScreenModel::reset_tabs() {
  tabs_.assign(static_cast<std::size_t>(cols_), false);
  for (int c = 8; c < cols_; c += 8) tabs_[static_cast<std::size_t>(c)] = true;
}

// Scrolls rows `from` to `to`, both included. The rotation moves whole rows, with their `known`
// flags, and brings the n rows that leave the top round to the bottom to be blanked. With rows 0
// to 4 and n = 2, old rows 2 to 4 become 0 to 2, and 3 and 4 are cleared.
void ScreenModel::scroll_up(int from, int to, int n) {
  if (from > to) return;
  n = std::min(n, to - from + 1);
  auto& rows = screen();
  std::rotate(rows.begin() + from, rows.begin() + from + n, rows.begin() + to + 1);
  for (int r = to - n + 1; r <= to; ++r) {
    auto& row = rows[static_cast<std::size_t>(r)];
    std::fill(row.cells.begin(), row.cells.end(), blank());
    row.known = true;
  }
}

// The mirror of scroll_up: the last n rows are rotated to the front of the range and blanked
// there, and the others move down.
void ScreenModel::scroll_down(int from, int to, int n) {
  if (from > to) return;
  n = std::min(n, to - from + 1);
  auto& rows = screen();
  std::rotate(rows.begin() + from, rows.begin() + to + 1 - n, rows.begin() + to + 1);
  for (int r = from; r < from + n; ++r) {
    auto& row = rows[static_cast<std::size_t>(r)];
    std::fill(row.cells.begin(), row.cells.end(), blank());
    row.known = true;
  }
}

// Scrolling happens just when the cursor is on the bottom margin. Below the region the cursor
// moves down without scrolling, and on the last row of the screen it stays put.
void ScreenModel::line_feed() {
  if (cursor_.row == bottom()) scroll_up(top(), bottom(), 1);
  else if (cursor_.row < rows_ - 1) ++cursor_.row;
}

void ScreenModel::reverse_line_feed() {
  if (cursor_.row == top()) scroll_down(top(), bottom(), 1);
  else if (cursor_.row > 0) --cursor_.row;
}

// A wide character loses both halves when either is overwritten or erased.
namespace {
// Restores the rule that a cell of width 2 is directly followed by one of width 0, and that a
// width 0 cell has a width 2 cell before it. A half without its partner becomes an empty cell that
// keeps its background.
void mend_row(std::vector<ScreenModel::Cell>& cells) {
  std::size_t n = cells.size();
  for (std::size_t c = 0; c < n; ++c) {
    ScreenModel::Cell& cell = cells[c];
    bool lost = (cell.width == 2 && (c + 1 >= n || cells[c + 1].width != 0)) ||
                (cell.width == 0 && (c == 0 || cells[c - 1].width != 2));
    if (lost) {
      ScreenModel::Pen pen;
      pen.bg = cell.pen.bg;
      cell = ScreenModel::Cell{};
      cell.pen = pen;
    }
  }
}
}  // namespace

// Clears columns `from` up to but not including `to`. The columns are clamped, but `row` is used
// as an index unchecked and must be on the screen.
void ScreenModel::clear_cells(int row, int from, int to) {
  from = std::max(from, 0);
  to = std::min(to, cols_);
  if (from >= to) return;
  auto& r = screen()[static_cast<std::size_t>(row)];
  std::fill(r.cells.begin() + from, r.cells.begin() + to, blank());
  // The row needs mending only if an edge of the range split a wide character: its left half
  // stands just before `from`, or its right half at `to`.
  if ((from > 0 && r.cells[static_cast<std::size_t>(from - 1)].width == 2) ||
      (to < cols_ && r.cells[static_cast<std::size_t>(to)].width == 0))
    mend_row(r.cells);
  r.known = true;
}

void ScreenModel::clear_rows(int from, int to) {
  for (int r = std::max(from, 0); r < std::min(to, rows_); ++r) clear_cells(r, 0, cols_);
}

void ScreenModel::insert_cells(int n) {
  // Limits the count to the cells from the cursor to the edge: at column 78 of 80, a request for 5
  // inserts 2. The resize below drops what was pushed off the right edge, and mending covers wide
  // characters split at the cursor or there.
  n = std::min(n, cols_ - cursor_.col);
  auto& r = screen()[static_cast<std::size_t>(cursor_.row)];
  r.cells.insert(r.cells.begin() + cursor_.col, static_cast<std::size_t>(n), blank());
  r.cells.resize(static_cast<std::size_t>(cols_));
  mend_row(r.cells);
  r.known = true;
}

void ScreenModel::delete_cells(int n) {
  n = std::min(n, cols_ - cursor_.col);
  auto& r = screen()[static_cast<std::size_t>(cursor_.row)];
  // The row is briefly shorter than the screen; the resize that follows fills the gap at the right
  // with blanks in the current background.
  r.cells.erase(r.cells.begin() + cursor_.col, r.cells.begin() + cursor_.col + n);
  r.cells.resize(static_cast<std::size_t>(cols_), blank());
  mend_row(r.cells);
  r.known = true;
}

// Writes one character at the cursor without moving it. The caller must make sure that `width`
// cells fit in the row, as print() does.
void ScreenModel::put(char32_t c, int width) {
  auto& r = screen()[static_cast<std::size_t>(cursor_.row)];
  std::size_t at = static_cast<std::size_t>(cursor_.col);
  // Has to be worked out before the cells are overwritten. Writing on a right half orphans the
  // left half before it, and ending on a left half orphans the right half after it.
  bool cut = r.cells[at].width == 0 || r.cells[at + static_cast<std::size_t>(width) - 1].width == 2;
  Cell cell;
  cell.ch = c;
  cell.width = static_cast<std::uint8_t>(width);
  cell.pen = cursor_.pen;
  // The plain ASCII code is stored and the cell is flagged, so repaint() can send the same byte
  // again with the graphics set shifted in.
  bool graphics = cursor_.g[cursor_.shift];
  if (c < 0x80 && graphics) cell.pen.flags |= line_drawing;
  r.cells[at] = cell;
  if (width == 2) {
    // The right half is a cell with no character and width 0, with the same pen as the left.
    cell.ch = 0;
    cell.width = 0;
    r.cells[at + 1] = cell;
  }
  if (cut) mend_row(r.cells);
  r.known = true;
}

// ---- what the output does --------------------------------------------------

void ScreenModel::print(char32_t c) {
  int width = char_width(c);
  if (width == 0) {
    // A combining character joins the character just written.
    if (last_printed_ == 0) return;
    auto& r = screen()[static_cast<std::size_t>(last_row_)];
    Cell& cell = r.cells[static_cast<std::size_t>(last_col_)];
    // A cell holds one mark; further combining characters on the same cell are dropped.
    if (cell.ch != 0 && cell.mark == 0) cell.mark = c;
    return;
  }
  if (width > cols_) {  // nowhere to put it
    last_printed_ = 0;
    return;
  }
  bool wrap = tracker_.modes().autowrap;
  // A character in the last column leaves the cursor there with the wrap put off until the next
  // one arrives. A line that exactly fills the row therefore does not scroll by itself.
  if (cursor_.wrap_pending) {
    cursor_.wrap_pending = false;
    if (wrap) {
      cursor_.col = 0;
      line_feed();
    }
  }
  // Happens when a wide character meets the last column: at column 79 of 80, 79 + 2 is more than
  // 80. With autowrap it goes to the next line, otherwise it is pulled back to column 78.
  if (cursor_.col + width > cols_) {
    if (wrap) {
      cursor_.col = 0;
      line_feed();
    } else {
      cursor_.col = cols_ - width;
    }
  }
  // Room is made after any wrap, so the cells shifted are those on the row where the character
  // lands.
  if (tracker_.modes().insert) insert_cells(width);
  put(c, width);
  last_printed_ = c;
  // Remembers where the character starts, before the cursor moves on, so that a combining mark
  // after it finds its cell even when a wrap is pending.
  last_row_ = cursor_.row;
  last_col_ = cursor_.col;
  cursor_.col += width;
  if (cursor_.col >= cols_) {
    cursor_.col = cols_ - 1;
    cursor_.wrap_pending = wrap;
  }
}

void ScreenModel::control(unsigned char c) {
  switch (c) {
    // These return before last_printed_ is cleared, as do the two shifts below, so a combining
    // mark or a repeat still finds its character after them.
    case 0x00: case 0x07: case 0x7f:
      return;  // nothing changes
    case 0x0e: cursor_.shift = 1; return;
    case 0x0f: cursor_.shift = 0; return;
    default: break;
  }
  last_printed_ = 0;
  switch (c) {
    case '\b':
      // With a wrap pending, the backspace is used up by cancelling it and the cursor stays in the
      // last column.
      if (cursor_.wrap_pending) cursor_.wrap_pending = false;
      else if (cursor_.col > 0) --cursor_.col;
      break;
    case '\t': {
      // Starts one column on, so a tab from a tab stop goes to the next one. With no stop left, it
      // ends in the last column and does not wrap.
      int col = cursor_.col + 1;
      while (col < cols_ - 1 && !tabs_[static_cast<std::size_t>(col)]) ++col;
      cursor_.col = std::min(col, cols_ - 1);
      cursor_.wrap_pending = false;
      break;
    }
    case '\n': case 0x0b: case 0x0c:
      cursor_.wrap_pending = false;
      line_feed();
      break;
    case '\r':
      cursor_.col = 0;
      cursor_.wrap_pending = false;
      break;
    default: break;
  }
}

void ScreenModel::sequence(const Sequence& s) {
  // The tracker goes first because the handlers below read its modes: by the time mode 6 moves the
  // cursor home, origin mode and the margins are already up to date.
  tracker_.apply(s);
  if (s.kind == Sequence::Kind::csi) csi(s);
  else escape(s);
  // Any other sequence ends the run of text, so later marks and repeats have nothing to attach to.
  // CSI b is spared so that several repeats in a row keep working.
  if (!(s.kind == Sequence::Kind::csi && s.final == 'b')) last_printed_ = 0;
}

void ScreenModel::restore_cursor(const Cursor& from) {
  cursor_ = from;
  // Keeps the position inside the grid and drops a pending wrap that came with the saved cursor.
  move_to(from.row, from.col);
}

void ScreenModel::full_reset() {
  cursor_ = Cursor{};
  saved_ = saved_main_ = Cursor{};
  alternate_ = false;
  cursor_visible_ = true;
  for (auto* rows : {&main_rows_, &alternate_rows_})
    for (auto& r : *rows) {
      // Both screens are now known to be blank, so their rows are marked known and repaint() will
      // clear them on the terminal.
      std::fill(r.cells.begin(), r.cells.end(), Cell{});
      r.known = true;
    }
  reset_tabs();
}

void ScreenModel::escape(const Sequence& s) {
  if (s.intermediates == 1 && (s.intermediate == '(' || s.intermediate == ')')) {
    int set = s.intermediate == '(' ? 0 : 1;
    if (s.final == '0') cursor_.g[set] = true;
    else if (s.final == 'B') cursor_.g[set] = false;
    return;
  }
  if (s.intermediates == 1 && s.intermediate == '#' && s.final == '8') {  // fill with E
    // The pattern covers the screen with default-pen cells and also removes the margins, so the
    // cursor goes to the true top left.
    tracker_.set_region(0, 0);
    for (auto& r : screen()) {
      Cell e;
      e.ch = 'E';
      std::fill(r.cells.begin(), r.cells.end(), e);
      r.known = true;
    }
    move_to(0, 0);
    return;
  }
  if (s.intermediates != 0) return;
  switch (s.final) {
    case '7': save_cursor(saved_); break;
    case '8': restore_cursor(saved_); break;
    case 'D': cursor_.wrap_pending = false; line_feed(); break;
    case 'E': cursor_.col = 0; cursor_.wrap_pending = false; line_feed(); break;
    case 'M': cursor_.wrap_pending = false; reverse_line_feed(); break;
    case 'H': tabs_[static_cast<std::size_t>(cursor_.col)] = true; break;
    case 'c': full_reset(); break;
    default: break;
  }
}

void ScreenModel::switch_screen(bool alternate, bool save) {
  // Done even if the screen does not change, since the early return follows.
  cursor_.wrap_pending = false;
  if (alternate == alternate_) return;
  if (alternate) {
    // The position is saved on every switch to the alternate screen, whatever `save` says, because
    // repaint() needs the main screen's cursor. `save` decides just whether it is put back on
    // leaving.
    save_cursor(saved_main_);
    alternate_ = true;
    for (auto& r : alternate_rows_) {
      std::fill(r.cells.begin(), r.cells.end(), blank());
      r.known = true;
    }
  } else {
    alternate_ = false;
    if (save) restore_cursor(saved_main_);
  }
}

void ScreenModel::set_private_modes(const Sequence& s, bool on) {
  for (int i = 0; i < s.count; ++i) {
    switch (s.values[i]) {
      // Changing origin mode moves the cursor home: to the top margin when turned on, to row 0
      // when turned off.
      case 6: move_to(on ? top() : 0, 0); break;
      case 25: cursor_visible_ = on; break;
      case 47: case 1047: switch_screen(on, false); break;
      case 1049: switch_screen(on, true); break;
      default: break;
    }
  }
}

void ScreenModel::reply(const char* text) {
  std::size_t n = std::char_traits<char>::length(text);
  // A reply that would pass the limit is dropped whole, so the program cannot receive half a
  // sequence.
  if (replies_.size() + n <= kMaxReplies) replies_.append(text, n);
}

std::string ScreenModel::take_replies() {
  // Swapping leaves the queue empty, so a reply is handed out once.
  std::string r;
  r.swap(replies_);
  return r;
}

void ScreenModel::csi(const Sequence& s) {
  char f = s.final;
  // The few sequences that leave a pending wrap alone.
  bool keeps_wrap = s.intermediates == 0 && (f == 'm' || f == 'n' || f == 'c' || f == 'h' || f == 'l');
  if (!keeps_wrap) cursor_.wrap_pending = false;
  if (s.intermediate == '!' && f == 'p' && s.intermediates == 1) {  // soft reset
    // A soft reset leaves the text and the cursor's position alone, but pen, character sets and
    // saved cursor return to their defaults.
    Cursor fresh;
    fresh.row = cursor_.row;
    fresh.col = cursor_.col;
    cursor_ = fresh;
    saved_ = Cursor{};
    cursor_visible_ = true;
    return;
  }
  if (s.intermediates != 0) return;
  if (s.prefix == '?') {
    if (f == 'h' || f == 'l') set_private_modes(s, f == 'h');
    return;
  }
  if (s.prefix == '>') {
    if (f == 'c' && s.value(0, 0, false) == 0) reply("\x1b[>0;95;0c");
    return;
  }
  if (s.prefix != 0) return;
  int n = s.value(0, 1);
  int origin_top = tracker_.modes().origin ? top() : 0;
  switch (f) {
    case '@': insert_cells(n); break;
    case 'A': {
      // The top margin stops a cursor that starts at or below it; one that starts above moves
      // freely to row 0. Moving down mirrors this with the bottom margin.
      int limit = cursor_.row >= top() ? top() : 0;
      cursor_.row = std::max(limit, cursor_.row - n);
      break;
    }
    case 'B': case 'e': {
      int limit = cursor_.row <= bottom() ? bottom() : rows_ - 1;
      cursor_.row = std::min(limit, cursor_.row + n);
      break;
    }
    case 'C': case 'a': cursor_.col = std::min(cols_ - 1, cursor_.col + n); break;
    case 'D': cursor_.col = std::max(0, cursor_.col - n); break;
    case 'E': case 'F': {
      int limit = f == 'E' ? (cursor_.row <= bottom() ? bottom() : rows_ - 1) : (cursor_.row >= top() ? top() : 0);
      cursor_.row = f == 'E' ? std::min(limit, cursor_.row + n) : std::max(limit, cursor_.row - n);
      cursor_.col = 0;
      break;
    }
    case 'G': case '`': move_to(cursor_.row, n - 1); break;
    case 'H': case 'f': {
      // In origin mode rows count from the top margin. With margins 5 to 20, top() is 4, so row 3
      // becomes 3 - 1 + 4 = 6, and the bottom margin is the limit.
      int row = s.value(0, 1) - 1 + origin_top;
      if (tracker_.modes().origin) row = std::min(row, bottom());
      move_to(row, s.value(1, 1) - 1);
      break;
    }
    case 'd': {
      int row = n - 1 + origin_top;
      if (tracker_.modes().origin) row = std::min(row, bottom());
      move_to(row, cursor_.col);
      break;
    }
    case 'I':
      // Each tab moves at least one column until the edge, so more than cols_ rounds would change
      // nothing and a huge count costs little.
      for (int i = 0; i < std::min(n, cols_); ++i) control('\t');
      break;
    case 'Z':
      for (int i = 0; i < std::min(n, cols_) && cursor_.col > 0; ++i) {
        // Steps off the current column first, so starting on a stop goes to the one before. Column
        // 0 ends the search even with no stop there.
        --cursor_.col;
        while (cursor_.col > 0 && !tabs_[static_cast<std::size_t>(cursor_.col)]) --cursor_.col;
      }
      break;
    case 'J':
      switch (s.value(0, 0, false)) {
        case 0: clear_cells(cursor_.row, cursor_.col, cols_); clear_rows(cursor_.row + 1, rows_); break;
        case 1: clear_rows(0, cursor_.row); clear_cells(cursor_.row, 0, cursor_.col + 1); break;
        case 2: clear_rows(0, rows_); break;
        default: break;
      }
      break;
    case 'K':
      switch (s.value(0, 0, false)) {
        case 0: clear_cells(cursor_.row, cursor_.col, cols_); break;
        case 1: clear_cells(cursor_.row, 0, cursor_.col + 1); break;
        case 2: clear_cells(cursor_.row, 0, cols_); break;
        default: break;
      }
      break;
    // Capping the count before adding it keeps a huge parameter from overflowing the sum.
    case 'X': clear_cells(cursor_.row, cursor_.col, cursor_.col + std::min(n, cols_)); break;
    case 'P': delete_cells(n); break;
    case 'L': case 'M':
      // Inserting and deleting lines is a scroll of the rows from the cursor to the bottom margin.
      // With the cursor outside the margins it does nothing.
      if (cursor_.row >= top() && cursor_.row <= bottom()) {
        if (f == 'L') scroll_down(cursor_.row, bottom(), n);
        else scroll_up(cursor_.row, bottom(), n);
        cursor_.col = 0;
      }
      break;
    case 'S': scroll_up(top(), bottom(), n); break;
    case 'T':
      if (s.count <= 1) scroll_down(top(), bottom(), n);
      break;
    case 'b':
      // Repeat the character just written, to the end of the line at most.
      if (last_printed_ != 0) {
        char32_t c = last_printed_;
        int times = std::min(n, cols_ - cursor_.col);
        for (int i = 0; i < times; ++i) print(c);
      }
      break;
    case 'c':
      if (s.value(0, 0, false) == 0) reply("\x1b[?1;2c");
      break;
    case 'g':
      if (s.value(0, 0, false) == 0) tabs_[static_cast<std::size_t>(cursor_.col)] = false;
      else if (s.value(0, 0, false) == 3) std::fill(tabs_.begin(), tabs_.end(), false);
      break;
    case 'm': sgr(s); break;
    case 'n':
      if (s.value(0, 0, false) == 5) {
        reply("\x1b[0n");
      } else if (s.value(0, 0, false) == 6) {
        char text[32];
        // The row is reported as the program addresses it: with origin mode and a top margin of 5,
        // grid row 6 is reported as 6 - 4 + 1 = 3.
        std::snprintf(text, sizeof text, "\x1b[%d;%dR", cursor_.row - origin_top + 1, cursor_.col + 1);
        reply(text);
      }
      break;
    case 'r': {
      int t = s.value(0, 1), b = std::min(s.value(1, rows_), rows_);
      // A region needs at least two rows; otherwise neither the margins nor the cursor are changed
      // here.
      if (t < b) {
        // Margins covering the whole screen are stored as none. On 24 rows, 1 to 24 becomes 0, 0,
        // which lets skippable() see that the whole screen scrolls.
        if (t == 1 && b == rows_) tracker_.set_region(0, 0);
        else tracker_.set_region(t, b);
        move_to(tracker_.modes().origin ? top() : 0, 0);
      }
      break;
    }
    case 's':
      if (s.count == 0) save_cursor(saved_);
      break;
    case 'u':
      if (s.count == 0) restore_cursor(saved_);
      break;
    default: break;
  }
}

void ScreenModel::sgr(const Sequence& s) {
  Pen& pen = cursor_.pen;
  auto colour = [&](int& i, Colour& into) {
    // 38;5;n or 38;2;r;g;b, or the same joined by colons (38:2::r:g:b).
    int first = i + 1;
    bool colons = first < s.count && s.sub[first];
    int end = first;
    if (colons) while (end < s.count && s.sub[end]) ++end;
    // Gives -1 for a parameter that is absent, which leaves the colour unchanged, and 0 for one
    // that is present but empty.
    auto at = [&](int k) { return k < s.count ? std::max(s.values[k], 0) : -1; };
    int kind = at(first);
    if (kind == 5) {
      int v = at(first + 1);
      if (v >= 0 && v <= 255) into = Colour{Colour::palette, static_cast<std::uint8_t>(v), 0, 0};
      // Leaves i on the last parameter used, as the loop adds one more. For 38;5;196;1, i goes
      // from 0 to 2, and the loop continues with the 1 as bold.
      i = colons ? end - 1 : first + 1;
    } else if (kind == 2) {
      int base = first + 1;
      // In 38:2::10:20:30 there are five sub-parameters after the 38, so the empty one is stepped
      // over and red is 10. In 38:2:10:20:30 there are four, and red follows the 2 directly.
      if (colons && end - first >= 5) ++base;  // a colour space id
      int r = at(base), g = at(base + 1), b = at(base + 2);
      if (r >= 0 && g >= 0 && b >= 0 && r <= 255 && g <= 255 && b <= 255)
        into = Colour{Colour::rgb, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
      i = colons ? end - 1 : base + 2;
    } else {
      i = colons ? end - 1 : first;
    }
  };
  auto set_underline = [&](int style) {
    pen.flags = static_cast<std::uint16_t>((pen.flags & ~underline_mask) | (style << underline_shift));
  };
  if (s.count == 0) {
    pen = Pen{};
    return;
  }
  for (int i = 0; i < s.count; ++i) {
    if (s.sub[i]) continue;  // a sub-parameter nobody asked for
    int p = std::max(s.values[i], 0);
    switch (p) {
      case 0: pen = Pen{}; break;
      case 1: pen.flags |= bold; break;
      case 2: pen.flags |= dim; break;
      case 3: pen.flags |= italic; break;
      case 4:
        // Looks ahead for a style, as in 4:3, without moving i; the check at the top of the loop
        // then passes over the sub-parameter. 4:0 turns underlining off.
        if (i + 1 < s.count && s.sub[i + 1]) set_underline(std::clamp(std::max(s.values[i + 1], 0), 0, 5));
        else set_underline(1);
        break;
      case 5: case 6: pen.flags |= blink; break;
      case 7: pen.flags |= reverse; break;
      case 8: pen.flags |= conceal; break;
      case 9: pen.flags |= strike; break;
      case 21: set_underline(2); break;
      case 22: pen.flags &= static_cast<std::uint16_t>(~(bold | dim)); break;
      case 23: pen.flags &= static_cast<std::uint16_t>(~italic); break;
      case 24: set_underline(0); break;
      case 25: pen.flags &= static_cast<std::uint16_t>(~blink); break;
      case 27: pen.flags &= static_cast<std::uint16_t>(~reverse); break;
      case 28: pen.flags &= static_cast<std::uint16_t>(~conceal); break;
      case 29: pen.flags &= static_cast<std::uint16_t>(~strike); break;
      case 38: colour(i, pen.fg); break;
      case 39: pen.fg = Colour{}; break;
      case 48: colour(i, pen.bg); break;
      case 49: pen.bg = Colour{}; break;
      case 53: pen.flags |= overline; break;
      case 55: pen.flags &= static_cast<std::uint16_t>(~overline); break;
      // The underline colour is not kept, but its parameters must be consumed: otherwise 58;5;1
      // would go on to set blink and bold.
      case 58: { Colour ignored; colour(i, ignored); break; }
      default:
        if (p >= 30 && p <= 37) pen.fg = Colour{Colour::basic, static_cast<std::uint8_t>(p - 30), 0, 0};
        else if (p >= 40 && p <= 47) pen.bg = Colour{Colour::basic, static_cast<std::uint8_t>(p - 40), 0, 0};
        else if (p >= 90 && p <= 97) pen.fg = Colour{Colour::basic, static_cast<std::uint8_t>(p - 90 + 8), 0, 0};
        else if (p >= 100 && p <= 107) pen.bg = Colour{Colour::basic, static_cast<std::uint8_t>(p - 100 + 8), 0, 0};
        break;
    }
  }
}

// ---- the model's interface -------------------------------------------------

void ScreenModel::place_cursor(int row, int col) { move_to(row, col); }

bool ScreenModel::row_known(int row) const {
  return row >= 0 && row < rows_ && screen()[static_cast<std::size_t>(row)].known;
}

void ScreenModel::cursor(int& row, int& col) const {
  row = cursor_.row;
  col = cursor_.col;
}

void ScreenModel::resize(int rows, int cols) {
  rows = std::clamp(rows, 1, kMaxRows);
  cols = std::clamp(cols, 1, kMaxColumns);
  if (rows == rows_ && cols == cols_) return;
  for (auto* screen_rows : {&main_rows_, &alternate_rows_}) {
    auto& s = *screen_rows;
    bool current = screen_rows == &screen();
    if (rows < rows_) {
      // Rows go from below the cursor first, then from the top.
      int cut = rows_ - rows;
      // The screen not in use loses rows from the bottom alone. For the current one, going from 24
      // to 20 rows with the cursor on row 21 cuts 4: the 2 below the cursor, then 2 from the top,
      // which puts the cursor on row 19.
      int below = current ? rows_ - 1 - cursor_.row : cut;
      int from_bottom = std::min(cut, below);
      s.erase(s.end() - from_bottom, s.end());
      s.erase(s.begin(), s.begin() + (cut - from_bottom));
      if (current) cursor_.row -= cut - from_bottom;
    } else {
      // Added rows still have the old column count and are widened with the others below. On the
      // main screen they are unknown, on the alternate one known and blank.
      Row fresh{std::vector<Cell>(static_cast<std::size_t>(cols_)), screen_rows == &alternate_rows_};
      s.resize(static_cast<std::size_t>(rows), fresh);
    }
    for (auto& r : s) {
      r.cells.resize(static_cast<std::size_t>(cols));
      // A narrower row may have lost the right half of a wide character at its new edge.
      mend_row(r.cells);
    }
  }
  // Updated after both screens are done, because the loop compares with the old sizes.
  rows_ = rows;
  cols_ = cols;
  std::vector<bool> tabs = tabs_;
  reset_tabs();
  // Columns that existed before keep the program's own tab stops; new ones get the default of
  // every eighth column.
  for (std::size_t c = 0; c < tabs.size() && c < tabs_.size(); ++c) tabs_[c] = tabs[c];
  tracker_.set_region(0, 0);
  move_to(cursor_.row, cursor_.col);
  for (Cursor* c : {&saved_, &saved_main_}) {
    c->row = std::clamp(c->row, 0, rows_ - 1);
    c->col = std::clamp(c->col, 0, cols_ - 1);
  }
  // The remembered position of the last character may now lie outside the grid, so a mark must not
  // be joined to it.
  last_printed_ = 0;
}

// Plain text (no escape sequence, no control but CR, LF, TAB, BS and BEL)
// changes nothing but cells and the cursor. When a run of it goes on for
// more than twice the screen's height in line feeds, everything before the
// last 2 x rows line feeds has scrolled away by the end of the run, whatever
// row the cursor started on. If that point follows a CR LF, the column there
// is 0, so a carriage return and the rest of the run give the same picture
// as the whole run. Only with the whole screen scrolling, which is what long
// output uses.
std::size_t ScreenModel::skippable(const char* bytes, std::size_t length) const {
  const TerminalModes& m = tracker_.modes();
  // Skipping is ruled out inside an unfinished sequence, whose remaining bytes are not text, and
  // whenever margins or origin mode could keep old rows on the screen.
  if (!parser_.in_text() || m.scroll_top != 0 || m.origin || m.margins) return 0;
  std::size_t keep = 2 * static_cast<std::size_t>(rows_);
  std::size_t run = 0, feeds = 0;
  for (; run < length; ++run) {
    unsigned char c = static_cast<unsigned char>(bytes[run]);
    if (c == '\n') ++feeds;
    else if ((c < 0x20 && c != '\r' && c != '\t' && c != '\b' && c != '\a') || c == 0x7f) break;
  }
  if (feeds <= keep) return 0;
  // The last CR LF with at least `keep` line feeds after it.
  std::size_t cut = 0, seen = 0;
  // Looks no further than line feed number feeds - keep, so at least `keep` follow the cut. With
  // 24 rows and 100 line feeds, keep is 48 and the first 52 are considered. If none of them
  // follows a carriage return, the cut stays 0 and nothing is skipped.
  for (std::size_t i = 0; i < run && seen < feeds - keep; ++i) {
    if (bytes[i] != '\n') continue;
    ++seen;
    if (i > 0 && bytes[i - 1] == '\r') cut = i + 1;
  }
  return cut;
}

void ScreenModel::feed(const char* bytes, std::size_t length) {
  std::size_t skip = skippable(bytes, length);
  if (skip) {
    // Stands in for the skipped part: it puts the cursor in column 0 and drops a pending wrap,
    // just as the CR LF before the cut would have.
    parser_.feed("\r", 1, *this);
    skipped_ += skip;
  }
  parser_.feed(bytes + skip, length - skip, *this);
}

std::string ScreenModel::row_text(int row) const {
  std::string text;
  if (row < 0 || row >= rows_) return text;
  // The length up to the last character that is not a space, so trailing blanks, erased or
  // written, are cut off at the end.
  std::size_t kept = 0;
  for (const Cell& cell : screen()[static_cast<std::size_t>(row)].cells) {
    if (cell.width == 0) continue;
    if (cell.ch == 0) {
      text += ' ';
      continue;
    }
    append_utf8(text, cell.ch);
    if (cell.mark) append_utf8(text, cell.mark);
    if (cell.ch != ' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::string ScreenModel::repaint() const {
  // Resets the pen, origin mode, margins and insert mode first, so the moves below are absolute
  // and writing a cell does not shift its neighbours.
  std::string out = "\x1b[0m\x1b[?6l\x1b[r\x1b[4l";
  if (alternate_) {
    // The terminal saves its own cursor on entering the alternate screen with 1049, so it is first
    // put where the main screen's cursor belongs and will return there on leaving.
    append_move(out, saved_main_.row, saved_main_.col);
    out += "\x1b[?1049h";
  }
  // No wrapping while painting, so a character whose width the terminal
  // reckons otherwise cannot scroll the screen. The DEC graphics set is
  // reached with SO.
  out += "\x1b[?7l\x1b(B\x1b)0\x0f";
  // Matches the reset pen set at the start. `current` and `shifted` follow the terminal's state,
  // so a sequence goes out just when the next cell differs.
  Pen current;
  bool shifted = false;
  auto use = [&](const Pen& pen) {
    if (!same_look(pen, current)) {
      out += pen_sgr(pen);
      current = pen;
    }
    bool graphics = (pen.flags & line_drawing) != 0;
    if (graphics != shifted) {
      out += graphics ? '\x0e' : '\x0f';
      shifted = graphics;
    }
  };
  auto put_cell = [&](const Cell& cell) {
    use(cell.pen);
    append_utf8(out, cell.ch);
    if (cell.mark) append_utf8(out, cell.mark);
  };
  auto erased_pen = [](const Cell& cell) {
    Pen pen;
    pen.bg = cell.pen.bg;
    return pen;
  };
  const auto& rows = screen();
  for (int row = 0; row < rows_; ++row) {
    const Row& r = rows[static_cast<std::size_t>(row)];
    if (!r.known) {
      // What an unknown row shows is not recorded in the model, so it is left as it is unless
      // clearing was asked for.
      if (clear_unknown_) {
        append_move(out, row, 0);
        use(Pen{});
        out += "\x1b[K";
      }
      continue;
    }
    append_move(out, row, 0);
    const auto& cells = r.cells;
    auto erased = [&](int c) {
      const Cell& e = cells[static_cast<std::size_t>(c)];
      return e.ch == 0 && e.width == 1;
    };
    // The trailing run of erased cells with one background goes with EL.
    int end = cols_;
    while (end > 0 && erased(end - 1) && cells[static_cast<std::size_t>(end - 1)].pen.bg == cells.back().pen.bg) --end;
    // Here `end` is the column after the last cell that has to be painted one by one; the cells
    // from there on share one background.
    for (int col = 0; col < end;) {
      const Cell& cell = cells[static_cast<std::size_t>(col)];
      if (cell.ch == 0) {  // erased (a lone right half cannot be)
        int run = 1;
        while (col + run < end && erased(col + run) && cells[static_cast<std::size_t>(col + run)].pen.bg == cell.pen.bg) ++run;
        use(erased_pen(cell));
        // Erasing characters does not move the cursor, so a move right follows. Five erased cells
        // become ESC [ 5 X ESC [ 5 C, which keeps them erased rather than written as spaces.
        append_count(out, run, 'X');
        if (col + run < cols_) append_count(out, run, 'C');
        col += run;
      } else {
        put_cell(cell);
        // Steps over the right half of a wide character, which the terminal fills itself.
        col += cell.width;
      }
    }
    if (end < cols_) {
      use(erased_pen(cells.back()));
      out += "\x1b[K";
    }
  }
  const TerminalModes& m = tracker_.modes();
  // Comes before the final cursor move because setting margins sends the terminal's cursor home.
  out += ModeTracker::region_sequence(m);
  int row = cursor_.row, col = cursor_.col;
  if (m.origin) {
    out += "\x1b[?6h";
    // With origin mode on, the terminal counts rows from the top margin, so the grid row is
    // converted as csi() does in the other direction.
    row -= top();
  }
  // A wrap pending at the last column: the last character is written
  // again with wrapping on.
  int lead = cols_ - 1;
  // If a wide character fills the last two columns, the rewrite must start at its left half.
  if (cursor_.wrap_pending && lead > 0 && cell(cursor_.row, lead).width == 0) --lead;
  // Moving the cursor cannot create a pending wrap; writing into the last column can. Without
  // this, the program's next character would overwrite the last one instead of starting a new
  // line.
  if (cursor_.wrap_pending && cell(cursor_.row, lead).ch != 0) {
    append_move(out, row, lead);
    out += "\x1b[?7h";
    put_cell(cell(cursor_.row, lead));
  } else {
    append_move(out, row, col);
  }
  out += ModeTracker::mode_sequence(m);
  // The program's own character sets and shift state go back after the last cell is written, as
  // put_cell relies on the sets chosen for painting.
  out += cursor_.g[0] ? "\x1b(0" : "\x1b(B";
  out += cursor_.g[1] ? "\x1b)0" : "\x1b)B";
  out += cursor_.shift ? '\x0e' : '\x0f';
  out += cursor_visible_ ? "\x1b[?25h" : "\x1b[?25l";
  // The pen the program was writing with.
  out += pen_sgr(cursor_.pen);
  return out;
}

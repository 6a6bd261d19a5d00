// The screen model over libvterm, and the repaint from it.
#include "platform/screen_model.h"

#include <vterm.h>

#include <cstdio>
#include <string>
#include <vector>

struct ScreenModelCallbacks {
  static std::vector<bool>& known(ScreenModel* model) {
    return model->alternate_ ? model->known_alternate_ : model->known_main_;
  }
  static int damage(VTermRect rect, void* user) {
    auto& rows = known(static_cast<ScreenModel*>(user));
    for (int row = rect.start_row; row < rect.end_row && row < static_cast<int>(rows.size()); ++row)
      if (row >= 0) rows[row] = true;
    return 1;
  }
  static int moverect(VTermRect dest, VTermRect src, void* user) {
    auto* model = static_cast<ScreenModel*>(user);
    auto& rows = known(model);
    if (src.start_col != 0 || src.end_col != model->cols_) return 0;  // within rows: damage follows
    std::vector<bool> before = rows;
    for (int i = 0; i < dest.end_row - dest.start_row; ++i) {
      int to = dest.start_row + i, from = src.start_row + i;
      if (to >= 0 && to < static_cast<int>(rows.size()) && from >= 0 && from < static_cast<int>(rows.size()))
        rows[to] = before[from];
    }
    return 1;
  }
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* model = static_cast<ScreenModel*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) {
      if (value->boolean && !model->alternate_) {
        // The cursor of the normal screen, to be saved again by the repaint
        // when it enters the alternate screen.
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(model->vt_), &pos);
        model->main_cursor_row_ = pos.row;
        model->main_cursor_col_ = pos.col;
      }
      model->alternate_ = value->boolean != 0;
      if (model->alternate_) model->known_alternate_.assign(model->rows_, true);
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
      model->cursor_visible_ = value->boolean != 0;
    }
    return 1;
  }
  static void output(const char* bytes, std::size_t length, void* user) {
    auto* model = static_cast<ScreenModel*>(user);
    if (model->reply_) model->reply_(bytes, length);
  }
};

namespace {
const VTermScreenCallbacks kScreenCallbacks = {
    ScreenModelCallbacks::damage, ScreenModelCallbacks::moverect, nullptr, ScreenModelCallbacks::settermprop,
    nullptr, nullptr, nullptr, nullptr,
};

void append_utf8(std::string& out, std::uint32_t c) {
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

void append_move(std::string& out, int row, int col) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, col + 1);
  out += text;
}

// The SGR parameters of one colour: `base` 30 for the foreground, 40 for
// the background.
void append_colour(std::string& sgr, const VTermColor& colour, int base) {
  char text[32];
  bool foreground = base == 30;
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return;
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    int index = colour.indexed.idx;
    if (index < 8) std::snprintf(text, sizeof text, ";%d", base + index);
    else if (index < 16) std::snprintf(text, sizeof text, ";%d", base + 60 + index - 8);
    else std::snprintf(text, sizeof text, ";%d;5;%d", base + 8, index);
  } else {
    std::snprintf(text, sizeof text, ";%d;2;%d;%d;%d", base + 8, colour.rgb.red, colour.rgb.green,
                  colour.rgb.blue);
  }
  sgr += text;
}

struct Pen {
  bool bold, italic, blink, reverse, strike;
  int underline;
  VTermColor fg, bg;
};

std::string pen_sgr(const Pen& pen) {
  std::string sgr = "\x1b[0";
  if (pen.bold) sgr += ";1";
  if (pen.italic) sgr += ";3";
  if (pen.underline == VTERM_UNDERLINE_SINGLE) sgr += ";4";
  if (pen.underline == VTERM_UNDERLINE_DOUBLE) sgr += ";21";
  if (pen.underline == VTERM_UNDERLINE_CURLY) sgr += ";4:3";
  if (pen.blink) sgr += ";5";
  if (pen.reverse) sgr += ";7";
  if (pen.strike) sgr += ";9";
  append_colour(sgr, pen.fg, 30);
  append_colour(sgr, pen.bg, 40);
  return sgr + "m";
}

Pen cell_pen(const VTermScreenCell& cell) {
  return Pen{cell.attrs.bold != 0, cell.attrs.italic != 0, cell.attrs.blink != 0, cell.attrs.reverse != 0,
             cell.attrs.strike != 0, static_cast<int>(cell.attrs.underline), cell.fg, cell.bg};
}

bool same_colour(const VTermColor& a, const VTermColor& b) {
  if ((a.type | b.type) & VTERM_COLOR_DEFAULT_MASK)
    return (a.type & VTERM_COLOR_DEFAULT_MASK) == (b.type & VTERM_COLOR_DEFAULT_MASK);
  if (a.type != b.type) return false;
  if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
  return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

bool same_pen(const Pen& a, const Pen& b) {
  return a.bold == b.bold && a.italic == b.italic && a.blink == b.blink && a.reverse == b.reverse &&
         a.strike == b.strike && a.underline == b.underline && same_colour(a.fg, b.fg) &&
         same_colour(a.bg, b.bg);
}

// A cell that a cleared row shows the same.
bool blank(const VTermScreenCell& cell) {
  return (cell.chars[0] == 0 || cell.chars[0] == ' ') && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) &&
         !cell.attrs.reverse && !cell.attrs.underline && !cell.attrs.strike;
}
}  // namespace

ScreenModel::ScreenModel(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_output_set_callback(vt_, ScreenModelCallbacks::output, this);
  vterm_screen_reset(screen_, 1);
  known_main_.assign(rows, false);
  known_alternate_.assign(rows, false);
}

void ScreenModel::place_cursor(int row, int col) {
  char text[32];
  std::snprintf(text, sizeof text, "\x1b[%d;%dH", row + 1, col + 1);
  vterm_input_write(vt_, text, std::char_traits<char>::length(text));
}

bool ScreenModel::row_known(int row) const {
  const auto& rows = alternate_ ? known_alternate_ : known_main_;
  return row >= 0 && row < static_cast<int>(rows.size()) && rows[row];
}

ScreenModel::~ScreenModel() { vterm_free(vt_); }

// Plain text (no escape sequence, no control but CR, LF, TAB, BS and BEL)
// changes nothing but cells and the cursor. When a run of it goes on for
// more than twice the screen's height in line feeds, everything before the
// last 2 x rows line feeds has scrolled away by the end of the run, whatever
// row the cursor started on. If that point follows a CR LF, the column there
// is 0, so a carriage return and the rest of the run give libvterm the same
// picture as the whole run. Only with the whole screen scrolling, which is
// what long output uses.
std::size_t ScreenModel::skippable(const char* bytes, std::size_t length) const {
  const TerminalModes& m = tracker_.modes();
  bool full_region = m.scroll_top == 0 || (m.scroll_top == 1 && (m.scroll_bottom == 0 || m.scroll_bottom >= rows_));
  if (!tracker_.in_text() || !full_region || m.origin || m.margins) return 0;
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
  for (std::size_t i = 0; i < run && seen < feeds - keep; ++i) {
    if (bytes[i] != '\n') continue;
    ++seen;
    if (i > 0 && bytes[i - 1] == '\r') cut = i + 1;
  }
  return cut;
}

void ScreenModel::feed(const char* bytes, std::size_t length) {
  std::size_t skip = skippable(bytes, length);
  tracker_.feed(bytes, length);
  if (skip) {
    vterm_input_write(vt_, "\r", 1);
    skipped_ += skip;
  }
  vterm_input_write(vt_, bytes + skip, length - skip);
}

void ScreenModel::resize(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  known_main_.resize(rows, false);
  known_alternate_.resize(rows, true);
  vterm_set_size(vt_, rows, cols);
}

void ScreenModel::cursor(int& row, int& col) const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  row = pos.row;
  col = pos.col;
}

std::string ScreenModel::row_text(int row) const {
  std::string text;
  std::size_t kept = 0;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;  // right half of a wide character
    if (cell.chars[0] == 0) {
      text += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) append_utf8(text, cell.chars[i]);
    if (cell.chars[0] != ' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::string ScreenModel::repaint() const {
  std::string out = "\x1b[0m\x1b[?6l\x1b[r";
  if (alternate_) {
    append_move(out, main_cursor_row_, main_cursor_col_);
    out += "\x1b[?1049h";
  }
  // No wrapping while painting, so a character whose width the terminal
  // reckons otherwise cannot scroll the screen.
  out += "\x1b[?7l";
  Pen plain{};
  vterm_color_indexed(&plain.fg, 7);
  plain.fg.type = static_cast<uint8_t>(plain.fg.type | VTERM_COLOR_DEFAULT_FG);
  vterm_color_indexed(&plain.bg, 0);
  plain.bg.type = static_cast<uint8_t>(plain.bg.type | VTERM_COLOR_DEFAULT_BG);
  Pen current = plain;
  for (int row = 0; row < rows_; ++row) {
    if (!row_known(row)) continue;
    append_move(out, row, 0);
    int last = -1;
    for (int col = 0; col < cols_; ++col) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
      if (!blank(cell) && cell.chars[0] != static_cast<std::uint32_t>(-1)) last = col + (cell.width > 1 ? 1 : 0);
    }
    for (int col = 0; col <= last && col < cols_;) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
      Pen pen = cell_pen(cell);
      if (!same_pen(pen, current)) {
        out += pen_sgr(pen);
        current = pen;
      }
      if (cell.chars[0] == 0 || cell.chars[0] == static_cast<std::uint32_t>(-1)) {
        out += ' ';
      } else {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) append_utf8(out, cell.chars[i]);
      }
      col += cell.width > 1 ? cell.width : 1;
    }
    if (last < cols_ - 1) {
      if (!same_pen(current, plain)) {
        out += "\x1b[0m";
        current = plain;
      }
      out += "\x1b[K";
    }
  }
  const TerminalModes& m = tracker_.modes();
  out += ModeTracker::region_sequence(m);
  out += ModeTracker::mode_sequence(m);
  int row = 0, col = 0;
  cursor(row, col);
  if (m.origin) {
    out += "\x1b[?6h";
    if (m.scroll_top > 0) row -= m.scroll_top - 1;
  }
  append_move(out, row, col);
  out += cursor_visible_ ? "\x1b[?25h" : "\x1b[?25l";
  // The pen the program was writing with.
  VTermState* state = vterm_obtain_state(vt_);
  auto attr = [state](VTermAttr which) {
    VTermValue value;
    vterm_state_get_penattr(state, which, &value);
    return value;
  };
  Pen pen{};
  pen.bold = attr(VTERM_ATTR_BOLD).boolean;
  pen.italic = attr(VTERM_ATTR_ITALIC).boolean;
  pen.blink = attr(VTERM_ATTR_BLINK).boolean;
  pen.reverse = attr(VTERM_ATTR_REVERSE).boolean;
  pen.strike = attr(VTERM_ATTR_STRIKE).boolean;
  pen.underline = attr(VTERM_ATTR_UNDERLINE).number;
  pen.fg = attr(VTERM_ATTR_FOREGROUND).color;
  pen.bg = attr(VTERM_ATTR_BACKGROUND).color;
  out += pen_sgr(pen);
  return out;
}

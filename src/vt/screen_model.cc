// The screen model: its construction and resizing, the feed with its fast
// path over long plain output, and what can be read from it. The dispatch
// of the program's sequences, and the grid, the cursor, the modes, the
// attributes and the repaint they change and read, have files of their own.
#include "vt/screen_model.h"
#include "vt/screen_grid.h"

#include <algorithm>

ScreenModel::ScreenModel(int rows, int cols)
    : rows_(std::clamp(rows, 1, kMaxRows)), cols_(std::clamp(cols, 1, kMaxColumns)) {
  Row unknown{std::vector<Cell>(static_cast<std::size_t>(cols_)), false};
  main_rows_.assign(static_cast<std::size_t>(rows_), unknown);
  unknown.known = true;
  alternate_rows_.assign(static_cast<std::size_t>(rows_), unknown);
  reset_tabs();
}

void ScreenModel::set_terminal(Terminal terminal, bool utf8, bool xterm_itself) {
  terminal_ = terminal;
  xterm_itself_ = xterm_itself;
  using Encoding = OutputParser::Encoding;
  parser_.set_encoding(terminal == Terminal::tmux ? Encoding::utf8_dropping_malformed
                       : utf8                     ? Encoding::utf8
                                                  : Encoding::eight_bit);
}

// In origin mode a terminal's cursor never leaves the scroll region.
void ScreenModel::place_cursor(int row, int col) {
  move_to(modes_.origin ? std::clamp(row, top(), bottom()) : row, col);
}

bool ScreenModel::row_known(int row) const {
  return row >= 0 && row < rows_ && screen()[static_cast<std::size_t>(row)].known;
}

void ScreenModel::cursor(int& row, int& col) const {
  row = cursor_.row;
  col = cursor_.col;
}

void ScreenModel::resize(int rows, int cols) {
  draw_scrolls();
  rows = std::clamp(rows, 1, kMaxRows);
  cols = std::clamp(cols, 1, kMaxColumns);
  if (rows == rows_ && cols == cols_) return;
  for (auto* screen_rows : {&main_rows_, &alternate_rows_}) {
    auto& s = screen_rows->straight();
    bool current = screen_rows == &screen(), main = screen_rows == &main_rows_;
    if (rows < rows_) {
      // Rows go from below the cursor first, then from the top, those of
      // the normal screen into its history.
      int cut = rows_ - rows;
      int below = current ? rows_ - 1 - cursor_.row : cut;
      int from_bottom = std::min(cut, below), from_top = cut - from_bottom;
      s.erase(s.end() - from_bottom, s.end());
      if (main) keep_in_history(from_top);
      s.erase(s.begin(), s.begin() + from_top);
      if (current) cursor_.row -= from_top;
    } else {
      // The normal screen takes rows back from its history at the top and
      // the cursor moves down with them; then blank rows below.
      int back = main ? std::min(rows - rows_, static_cast<int>(history_.size())) : 0;
      for (int i = 0; i < back; ++i) {
        s.insert(s.begin(), std::move(history_.back()));
        history_.pop_back();
      }
      Cursor& cursor = current ? cursor_ : terminal_ == Terminal::xterm ? saved_ : saved_main_;
      if (main) cursor.row += back;
      Row fresh{std::vector<Cell>(static_cast<std::size_t>(cols_)), !main};
      s.resize(static_cast<std::size_t>(rows), fresh);
    }
    for (auto& r : s) {
      r.cells.resize(static_cast<std::size_t>(cols));
      mend_row(r.cells);
    }
  }
  rows_ = rows;
  cols_ = cols;
  std::vector<bool> tabs = tabs_;
  reset_tabs();
  for (std::size_t c = 0; c < tabs.size() && c < tabs_.size(); ++c) tabs_[c] = tabs[c];
  set_region(0, 0);
  move_to(cursor_.row, cursor_.col);
  for (Cursor* c : {&saved_, &saved_alternate_, &saved_main_}) {
    c->row = std::clamp(c->row, 0, rows_ - 1);
    c->col = std::clamp(c->col, 0, cols_ - 1);
  }
  last_printed_ = 0;
  written_ = false;
}

// Plain text (no escape sequence, no control but CR, LF, TAB, BS and BEL)
// changes nothing but cells, the cursor and the history. When a run of it
// goes on for more than twice the screen's height in line feeds and the
// history's length, everything before the last 2 x rows + kMaxHistory line
// feeds has scrolled away by the end of the run, past the history, whatever
// row the cursor started on. If that point follows a CR LF, the column there
// is 0, so a carriage return and the rest of the run give the same picture
// as the whole run. Only with the whole screen scrolling, which is what long
// output uses.
std::size_t ScreenModel::skippable(const char* bytes, std::size_t length) const {
  const TerminalModes& m = modes_;
  if (!parser_.in_text() || m.scroll_top != 0 || m.origin || m.margins) return 0;
  std::size_t keep = 2 * static_cast<std::size_t>(rows_) + kMaxHistory;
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
  wide_run_col_ = -1;
  std::size_t skip = skippable(bytes, length);
  if (skip) {
    parser_.feed("\r", 1, *this);
    skipped_ += skip;
  }
  parser_.feed(bytes + skip, length - skip, *this);
  draw_scrolls();  // xterm draws what it gathered once it has read all
}

std::string ScreenModel::row_text(int row) const {
  std::string text;
  if (row < 0 || row >= rows_) return text;
  std::size_t kept = 0;
  for (const Cell& cell : screen()[static_cast<std::size_t>(row)].cells) {
    if (cell.width == 0) continue;
    if (cell.ch == 0) {
      text += ' ';
      continue;
    }
    append_utf8(text, cell.ch);
    for (char32_t mark : cell.mark)
      if (mark) append_utf8(text, mark);
    if (cell.ch != ' ' || cell.mark[0] != 0) kept = text.size();
  }
  text.resize(kept);
  return text;
}

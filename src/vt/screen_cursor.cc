// The screen model's cursor: its moves, the tab stops, the saved cursors
// and the reports of where it is.
#include "vt/screen_model.h"

#include <algorithm>
#include <cstdio>
#include <string>

// From a wrap pending, xterm goes back a column from the last one, tmux
// to it.
void ScreenModel::backspace() {
  if (cursor_.wrap_pending && terminal_ == Terminal::tmux) cursor_.wrap_pending = false;
  else if (cursor_.col > 0) --cursor_.col;
  cursor_.wrap_pending = false;
}

// Up and down stop at the scroll region's edge when they start inside it,
// else at the screen's.
void ScreenModel::cursor_up(int n) {
  int limit = cursor_.row >= top() ? top() : 0;
  cursor_.row = std::max(limit, cursor_.row - n);
}

void ScreenModel::cursor_down(int n) {
  int limit = cursor_.row <= bottom() ? bottom() : rows_ - 1;
  cursor_.row = std::min(limit, cursor_.row + n);
}

void ScreenModel::cursor_back(int n, bool past_end) {
  cursor_.col = std::max(0, (past_end ? cols_ : cursor_.col) - n);
}

// In origin mode rows count from the region's top and stop at its bottom.
void ScreenModel::cursor_position(int row, int col) {
  if (modes_.origin) row = std::min(row + top(), bottom());
  move_to(row, col);
}

// A wrap pending (under tmux, which keeps it through row moves) stays.
void ScreenModel::line_position(int row) {
  bool pending = cursor_.wrap_pending;
  cursor_position(row, cursor_.col);
  cursor_.wrap_pending = pending;
}

// tmux leaves a cursor past the last column where it is.
void ScreenModel::tab(int n) {
  for (int i = 0; i < n; ++i) {
    if (cursor_.wrap_pending && terminal_ == Terminal::tmux) continue;
    int col = cursor_.col + 1;
    while (col < cols_ - 1 && !tabs_[static_cast<std::size_t>(col)]) ++col;
    cursor_.col = std::min(col, cols_ - 1);
    cursor_.wrap_pending = false;
  }
}

void ScreenModel::tab_back(int n) {
  for (int i = 0; i < std::min(n, cols_) && cursor_.col > 0; ++i) {
    --cursor_.col;
    while (cursor_.col > 0 && !tabs_[static_cast<std::size_t>(cursor_.col)]) --cursor_.col;
  }
}

// TBC: the stop at the cursor (0) or all of them (3).
void ScreenModel::clear_tabs(int how) {
  if (how == 0) tabs_[static_cast<std::size_t>(cursor_.col)] = false;
  else if (how == 3) std::fill(tabs_.begin(), tabs_.end(), false);
}

void ScreenModel::reset_tabs() {
  tabs_.assign(static_cast<std::size_t>(cols_), false);
  for (int c = 8; c < cols_; c += 8) tabs_[static_cast<std::size_t>(c)] = true;
}

ScreenModel::Cursor& ScreenModel::saved_slot() {
  return terminal_ == Terminal::xterm && alternate_ ? saved_alternate_ : saved_;
}

void ScreenModel::save_cursor(Cursor& into) const {
  into = cursor_;
  into.origin = modes_.origin;
}

// A saved cursor comes back with its origin mode. In origin mode xterm
// keeps the row between the screen's top and the region's bottom, so that
// it may stay above a region set since; tmux would leave it below the
// region too, where no repaint could put it back. xterm also brings back
// a wrap pending at the last column, which tmux drops.
void ScreenModel::restore_cursor(const Cursor& from) {
  cursor_ = from;
  modes_.origin = from.origin;
  move_to(from.origin ? std::min(from.row, bottom()) : from.row, from.col);
  cursor_.wrap_pending = terminal_ == Terminal::xterm && from.wrap_pending && cursor_.col == cols_ - 1;
  // xterm works out the foreground again from the one set, without the
  // brightness a bold pen had left.
  drop_kept_bright(cursor_);
}

// DSR: the status (5), or where the cursor is (6), from the region's top
// in origin mode.
void ScreenModel::report(int which) {
  if (which == 5) {
    reply("\x1b[0n");
  } else if (which == 6) {
    char text[32];
    std::snprintf(text, sizeof text, "\x1b[%d;%dR", cursor_.row - (modes_.origin ? top() : 0) + 1, cursor_.col + 1);
    reply(text);
  }
}

void ScreenModel::reply(const char* text) {
  std::size_t n = std::char_traits<char>::length(text);
  if (replies_.size() + n <= kMaxReplies) replies_.append(text, n);
}

std::string ScreenModel::take_replies() {
  std::string r;
  r.swap(replies_);
  return r;
}

// xterm's jump scroll: scrolls are gathered and drawn at once, when xterm
// has read all the output it has, or sooner where something needs the
// screen as it is. Until then the rows the scroll brought in are to be
// drawn again, and an erase there counts no cell as written; an IL at the
// top or a DL at the region's top is gathered with the scrolls, its lines
// coming in erased rather than new. Kept only under xterm's rules, and not
// with smooth scrolling (DECSCLM).
#include "vt/screen_model.h"

#include <algorithm>
#include <cstdlib>

bool ScreenModel::jump_scrolls() const { return terminal_ == Terminal::xterm && !smooth_scroll_; }

void ScreenModel::draw_scrolls() { scroll_amt_ = refresh_amt_ = 0; }

// Adds `n` lines (negative: down) to those gathered, drawing those first
// where the rows to draw again would pass `limit`.
void ScreenModel::add_gathered(int n, int limit) {
  if (std::abs(refresh_amt_) + std::abs(n) > limit) draw_scrolls();
  scroll_amt_ += n;
  refresh_amt_ += n;
}

// A scroll up by `n` lines (negative: down) of the region; a scroll the
// other way than those gathered has them drawn first.
void ScreenModel::gather_scroll(int n) {
  if (!jump_scrolls() || n == 0) return;
  int height = bottom() - top() + 1;
  n = std::clamp(n, -height, height);
  if (n > 0 ? scroll_amt_ <= 0 : scroll_amt_ >= 0) draw_scrolls();
  add_gathered(n, height);
}

// IL (`insert`) or DL of `n` lines at the cursor's row: whether it is
// gathered with the scrolls (an IL with those down, at the rows they
// bring in; a DL with those up, at the region's top).
bool ScreenModel::gather_lines(int n, bool insert) {
  if (!jump_scrolls()) return false;
  n = std::min(n, bottom() - cursor_.row + 1);
  bool gathered = insert ? scroll_amt_ <= 0 && cursor_.row <= -refresh_amt_ : scroll_amt_ >= 0 && cursor_.row == top();
  if (gathered) add_gathered(insert ? -n : n, rows_);
  else draw_scrolls();
  return gathered;
}

// Whether the cursor's row is one the gathered scrolls will draw again: the
// row next to them joins them; any other row has them drawn first.
bool ScreenModel::row_to_redraw() {
  if (refresh_amt_ == 0 && scroll_amt_ == 0) return false;
  int row = cursor_.row;
  bool redraw = false;
  if (refresh_amt_ > 0) {
    int amount = refresh_amt_, last = bottom();
    if (row == last - amount) ++refresh_amt_, redraw = true;
    else redraw = row >= last - amount + 1 && row <= last;
  } else if (refresh_amt_ < 0) {
    int amount = -refresh_amt_, first = top();
    if (row == first + amount) --refresh_amt_, redraw = true;
    else redraw = row >= first && row <= first + amount - 1;
  }
  if (!redraw) draw_scrolls();
  return redraw;
}

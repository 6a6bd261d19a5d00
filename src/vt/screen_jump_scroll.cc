// xterm's jump scroll: scrolls are gathered and drawn at once, when xterm
// has read all the output it has, or sooner where something needs the
// screen as it is. Until then the rows the scroll brought in are to be
// drawn again, and an erase there counts no cell as written; an IL at the
// top or a DL at the region's top is gathered with the scrolls, its lines
// coming in erased rather than new. Kept only under xterm's rules, and not
// with smooth scrolling (DECSCLM).
#include "vt/screen_model.h"

bool ScreenModel::jump_scrolls() const { return terminal_ == Terminal::xterm && !smooth_scroll_; }

void ScreenModel::draw_scrolls() { scroll_amt_ = refresh_amt_ = 0; }

// A scroll up by `n` lines (negative: down) of the region.
void ScreenModel::gather_scroll(int n) {
  if (!jump_scrolls()) return;
  int height = bottom() - top() + 1;
  if (n > 0) {
    n = std::min(n, height);
    if (scroll_amt_ > 0) {
      if (refresh_amt_ + n > height) draw_scrolls();
      scroll_amt_ += n;
      refresh_amt_ += n;
    } else {
      draw_scrolls();
      scroll_amt_ = refresh_amt_ = n;
    }
  } else if (n < 0) {
    n = std::min(-n, height);
    if (scroll_amt_ < 0) {
      if (-refresh_amt_ + n > height) draw_scrolls();
      scroll_amt_ -= n;
      refresh_amt_ -= n;
    } else {
      draw_scrolls();
      scroll_amt_ = refresh_amt_ = -n;
    }
  }
}

// IL (`insert`) or DL of `n` lines at the cursor's row: whether it is
// gathered with the scrolls.
bool ScreenModel::gather_lines(int n, bool insert) {
  if (!jump_scrolls()) return false;
  n = std::min(n, bottom() - cursor_.row + 1);
  if (insert && scroll_amt_ <= 0 && cursor_.row <= -refresh_amt_) {
    if (-refresh_amt_ + n > rows_) draw_scrolls();
    scroll_amt_ -= n;
    refresh_amt_ -= n;
    return true;
  }
  if (!insert && scroll_amt_ >= 0 && cursor_.row == top()) {
    if (refresh_amt_ + n > rows_) draw_scrolls();
    scroll_amt_ += n;
    refresh_amt_ += n;
    return true;
  }
  draw_scrolls();
  return false;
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

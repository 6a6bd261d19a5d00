// The screen model's modes, its scroll region and its two screens: the
// modes a program sets (each once, here, whatever else it does to the
// cursor or the screen), the switches between the screens, and the resets.
#include "vt/screen_model.h"

#include <algorithm>

void ScreenModel::set_private_mode(int mode, bool on) {
  const bool tmux = terminal_ == Terminal::tmux;
  switch (mode) {
    case 1: modes_.cursor_keys = on; break;
    case 3:  // DECCOLM: xterm keeps the width it has; tmux clears the screen
      if (tmux) {
        if (!alternate_) history_.clear();
        clear_rows(0, rows_);
        move_to(modes_.origin ? top() : 0, 0);
      }
      break;
    case 6:
      modes_.origin = on;
      move_to(on ? top() : 0, 0);
      break;
    case 4:  // DECSCLM: smooth scrolling, which xterm does without gathering
      draw_scrolls();
      smooth_scroll_ = on;
      break;
    case 7: modes_.autowrap = on; break;
    case 12: modes_.cursor_blink = on; break;
    case 25: cursor_visible_ = on; break;
    case 47: case 1047: case 1049: switch_screen(mode, on); break;
    case 69: modes_.margins = on; break;
    case 1004: modes_.focus_events = on; break;
    case 2004: modes_.bracketed_paste = on; break;
    case 9001:
      if (!tmux) modes_.win32_input = on;
      break;
    case 9: case 1000: case 1001: case 1002: case 1003:
      modes_.mouse = on ? mode : 0;  // one report mode at a time; any of them turns reports off
      break;
    case 1005: case 1006: case 1015: case 1016: set_mouse_encoding(mode, on); break;
    default: break;
  }
}

// xterm has one mouse encoding at a time; tmux keeps them apart, and has
// no SGR pixel coordinates (1016).
void ScreenModel::set_mouse_encoding(int encoding, bool on) {
  if (terminal_ == Terminal::tmux) {
    if (encoding == 1016) return;
    int bit = mouse_encoding_bit(encoding);
    modes_.mouse_encodings = on ? modes_.mouse_encodings | bit : modes_.mouse_encodings & ~bit;
  } else if (on) {
    modes_.mouse_encoding = encoding;
  } else if (modes_.mouse_encoding == encoding) {
    modes_.mouse_encoding = 0;
  }
}

void ScreenModel::set_region(int top, int bottom) {
  modes_.scroll_top = top;
  modes_.scroll_bottom = bottom;
}

// DECSTBM, 1-based: a region of two rows or more, the whole screen kept as
// none; the cursor goes home, in origin mode to the region's top, but
// under tmux, which takes it to the screen's corner even then.
void ScreenModel::set_scroll_region(int first, int last) {
  if (first >= last) return;
  draw_scrolls();
  if (first == 1 && last == rows_) set_region(0, 0);
  else set_region(first, last);
  move_to(modes_.origin && terminal_ == Terminal::xterm ? top() : 0, 0);
}

// CSI > Pp ; Pv m sets a key modifier resource, or resets it to the
// terminal's own value without Pv (all of them without Pp); CSI > 4 n
// turns modifyOtherKeys off. tmux has one extended-keys mode, set by
// modifyOtherKeys 1 and 2, cleared by 0, its reset, and any resource 0;
// it has no formatOtherKeys.
void ScreenModel::modify_keys(const Sequence& s) {
  const bool tmux = terminal_ == Terminal::tmux;
  int& other = modes_.modify_other_keys;
  if (s.final == 'n') {
    if (s.value(0, -1, false) == 4) other = 0;
    return;
  }
  if (s.count == 0) {
    other = TerminalModes::kTerminalsOwn;
    if (!tmux) modes_.format_other_keys = TerminalModes::kTerminalsOwn;
    return;
  }
  int resource = s.value(0, 0, false);
  int value = s.value(1, TerminalModes::kTerminalsOwn, false);
  if (tmux) {
    if (resource == 0) other = TerminalModes::kTerminalsOwn;
    else if (resource == 4 && value <= 2) other = value;
  } else if (resource == 4) {
    other = value;
  } else if (resource == 5) {
    modes_.format_other_keys = value;
  }
}

// The kitty keyboard protocol: each screen keeps its own flags. A query is
// answered with none, which is what the terminal has while the calculator
// is up (the model answers only then). tmux passes none of it on.
void ScreenModel::keyboard_flags(const Sequence& s) {
  if (terminal_ == Terminal::tmux) return;
  KeyboardFlags& flags = modes_.keyboard[alternate_ ? 1 : 0];
  switch (s.prefix) {
    case '=': flags.set(s.value(0, 0, false), s.value(1, 1, false)); break;
    case '>': flags.push(s.value(0, 0, false)); break;
    case '<': flags.pop(s.value(0, 1, false)); break;
    case '?': reply("\x1b[?0u"); break;
    default: break;
  }
}

// xterm keeps the cells of a new line apart from erased ones only until
// their screen is shown again.
void ScreenModel::settle_new_lines() {
  if (!new_lines_[alternate_]) return;
  new_lines_[alternate_] = false;
  for (auto& r : screen())
    for (Cell& c : r.cells) c.empty = false;
}

bool ScreenModel::has_new_line_cells(const Rows& rows) {
  for (const auto& r : rows)
    for (const Cell& c : r.cells)
      if (c.empty) return true;
  return false;
}

void ScreenModel::show_normal_screen() {
  if (alternate_) ++normal_returns_;
  alternate_ = false;
}

// 47, 1047 and 1049. With 1049 entering saves the cursor and leaving
// restores it, even where the screen was not switched.
//
// xterm saves it as DECSC does, in the slot of the screen shown. 47 and
// 1047 switch without clearing and leave a pending wrap alone, but 1047
// clears the alternate screen on the way out; 1049 clears it on the way in,
// even when already there. Clearing takes the pen's colours and ends a
// pending wrap.
//
// tmux keeps the pen on every way in, the position too with 1049, and
// leaving with 1049 restores both (even on the normal screen) once a
// position was kept; the character sets and the shift stay as they are,
// the alternate screen is cleared with the default background, and a wrap
// pending at the last column survives only the way in without a save.
void ScreenModel::switch_screen(int mode, bool alternate) {
  const bool with_cursor = mode == 1049;
  draw_scrolls();
  if (terminal_ == Terminal::xterm) {
    const bool was_alternate = alternate_;
    if (alternate) {
      if (with_cursor) save_cursor(saved_slot());
      alternate_ = true;
      if (!was_alternate) settle_new_lines();
      if (with_cursor) {
        clear_rows(0, rows_);
        cursor_.wrap_pending = false;
      }
    } else {
      if (mode == 1047 && alternate_) {
        clear_rows(0, rows_);
        cursor_.wrap_pending = false;
      }
      show_normal_screen();
      if (was_alternate) settle_new_lines();
      if (with_cursor) restore_cursor(saved_);
    }
    keep_cursor_reachable();
    return;
  }
  bool pending = cursor_.wrap_pending;
  if (!alternate || with_cursor) cursor_.wrap_pending = false;
  if (alternate) {
    if (alternate_) return;
    saved_main_.pen = cursor_.pen;
    if (with_cursor) {
      saved_main_.row = cursor_.row;
      saved_main_.col = cursor_.col;
      saved_main_.wrap_pending = pending;  // kept, though leaving drops it
      saved_main_position_ = true;
    }
    alternate_ = true;
    std::fill(alternate_rows_.begin(), alternate_rows_.end(), Row{std::vector<Cell>(static_cast<std::size_t>(cols_)), true});
  } else {
    show_normal_screen();
    if (with_cursor && saved_main_position_) {
      move_to(modes_.origin ? std::min(saved_main_.row, bottom()) : saved_main_.row, saved_main_.col);
      cursor_.pen = saved_main_.pen;
    }
  }
}

// In origin mode xterm's cursor stands above the scroll region only as a
// saved cursor brought it back, and the repaint takes it there again from
// the cursor saved on the screen shown. Past a switch to a screen whose
// saved cursor cannot bring it there, it is kept at the region's top.
void ScreenModel::keep_cursor_reachable() {
  if (!modes_.origin || cursor_.row >= top()) return;
  const Cursor& saved = saved_slot();
  if (saved.origin && std::min(saved.row, bottom()) < top()) return;
  cursor_.row = top();
}

// DECSCUSR: 1 and 2 a block, 3 and 4 an underline, 5 and 6 a bar, the
// odd ones blinking. 0 is xterm's blinking block, tmux's terminal's own
// cursor.
void ScreenModel::set_cursor_style(int style) {
  if (style == 0 && terminal_ == Terminal::tmux) {
    modes_.cursor_shape = modes_.cursor_blink = -1;
  } else if (style >= 0 && style <= 6) {
    modes_.cursor_shape = style == 0 ? 0 : (style - 1) / 2;
    modes_.cursor_blink = style == 0 || style % 2 == 1;
  }
}

// DECSTR: the modes as a terminal starts but for the screen shown and the
// mouse, paste and keyboard modes; the cursor's pen, character sets and
// saved cursor fresh; the cursor where it is, and shown.
void ScreenModel::soft_reset() {
  modes_.cursor_keys = modes_.keypad = modes_.origin = modes_.insert = false;
  modes_.autowrap = true;
  modes_.cursor_shape = modes_.cursor_blink = -1;
  set_region(0, 0);
  Cursor fresh;
  fresh.row = cursor_.row;
  fresh.col = cursor_.col;
  cursor_ = fresh;
  saved_slot() = Cursor{};
  cursor_visible_ = true;
}

// RIS: every mode as a terminal starts. xterm leaves the alternate screen,
// keeping what it shows and its saved cursor, and clears the normal one;
// tmux clears the screen it is on and keeps the normal screen's saved
// cursor.
void ScreenModel::full_reset() {
  draw_scrolls();
  smooth_scroll_ = false;
  modes_ = TerminalModes{};
  cursor_ = Cursor{};
  saved_ = Cursor{};
  cursor_visible_ = true;
  if (terminal_ == Terminal::xterm) {
    show_normal_screen();
    saved_main_ = Cursor{};
  } else if (!alternate_) {
    history_.clear();  // as by ED 2
  }
  if (terminal_ == Terminal::tmux) saved_alternate_ = Cursor{};
  for (auto& r : screen()) {
    std::fill(r.cells.begin(), r.cells.end(), Cell{});
    r.known = true;
  }
  reset_tabs();
}

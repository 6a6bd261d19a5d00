// The one dispatch of the program's controls and escape sequences: each is
// read here, once, and carried out by the writers of the grid, the cursor,
// the modes and the attributes, which alone change them. A sequence the
// model does not know changes nothing but a pending wrap (below).
#include "vt/screen_model.h"

#include <algorithm>

namespace {
// The control sequences that leave a pending wrap alone, by final byte:
// attributes, modes, reports, tab clears, scrolling, saving the cursor and
// REP; under tmux all that leave the cursor where it is.
struct WrapKeepers {
  bool xterm[128], tmux[128];
};

constexpr WrapKeepers wrap_keepers() {
  WrapKeepers k{};
  for (const char* f = "mnchlgSTsb"; *f; ++f) k.xterm[static_cast<unsigned char>(*f)] = true;
  for (const char* f = "mnchlgSTsb@PXKJLMIaed"; *f; ++f) k.tmux[static_cast<unsigned char>(*f)] = true;
  return k;
}

constexpr WrapKeepers kWrapKeepers = wrap_keepers();
}  // namespace

void ScreenModel::control(unsigned char c) {
  switch (c) {
    case 0x00: case 0x7f:
      return;  // nothing changes
    case 0x0e: shift(1); return;
    case 0x0f: shift(0); return;
    default: break;
  }
  wide_run_col_ = -1;
  last_printed_ = 0;
  switch (c) {
    case '\b': backspace(); break;
    case '\t': tab(1); break;
    case '\n': case 0x0b: case 0x0c: index(); break;
    case '\r': carriage_return(); break;
    default: break;
  }
}

void ScreenModel::sequence(const Sequence& s) {
  if (s.kind == Sequence::Kind::csi) csi(s);
  else escape(s);
  last_printed_ = 0;  // REP repeats only what was written just before it
  wide_run_col_ = -1;
}

void ScreenModel::escape(const Sequence& s) {
  if (s.intermediates == 1 && (s.intermediate == '(' || s.intermediate == ')')) {
    if (s.final == '0' || s.final == 'B') designate(s.intermediate == '(' ? 0 : 1, s.final == '0');
    return;
  }
  if (s.intermediates == 1 && s.intermediate == '#' && s.final == '8') {
    fill_with_e();
    return;
  }
  if (s.intermediates != 0) return;
  switch (s.final) {
    case '7': save_cursor(saved_slot()); break;
    case '8': restore_cursor(saved_slot()); break;
    case 'D': index(); break;
    case 'E': next_line(); break;
    case 'M': reverse_index(); break;
    case 'H': set_tab_stop(); break;
    case '=': set_keypad(true); break;
    case '>': set_keypad(false); break;
    case 'c': full_reset(); break;
    default: break;
  }
}

void ScreenModel::csi(const Sequence& s) {
  // tmux keeps a cursor that has written the last column past it, where
  // xterm keeps it on the last column with a wrap pending: there erasing,
  // inserting and deleting cells leave the row alone, and what does not
  // move the cursor leaves the wrap pending.
  const bool tmux = terminal_ == Terminal::tmux;
  const bool past_end = tmux && cursor_.wrap_pending;
  const auto f = static_cast<unsigned char>(s.final);
  const bool cursor_style = s.intermediates == 1 && s.intermediate == ' ' && s.final == 'q' && s.prefix == 0;
  const bool keeps_wrap = cursor_style || (s.intermediates == 0 && f < 128 && (tmux ? kWrapKeepers.tmux : kWrapKeepers.xterm)[f]);
  if (!keeps_wrap) cursor_.wrap_pending = false;
  if (s.intermediates != 0) {
    if (s.intermediates == 1 && s.intermediate == '!' && s.final == 'p' && !tmux) soft_reset();  // tmux has no DECSTR
    if (cursor_style) set_cursor_style(s.value(0, 0, false));
    return;
  }
  switch (s.prefix) {
    case 0: csi_plain(s, past_end); break;
    case '?': csi_private(s); break;
    default: csi_prefixed(s); break;
  }
}

void ScreenModel::csi_plain(const Sequence& s, bool past_end) {
  const bool tmux = terminal_ == Terminal::tmux;
  const int n = s.value(0, 1), how = s.value(0, 0, false);
  switch (s.final) {
    case '@': if (!past_end) insert_characters(n); break;
    case 'A': cursor_up(n); break;
    case 'F': cursor_up(n); carriage_return(); break;
    case 'B': cursor_down(n); break;
    case 'E': cursor_down(n); carriage_return(); break;
    case 'e': if (!tmux) cursor_down(n); break;  // tmux has no VPR
    case 'C': cursor_forward(n); break;
    case 'a': if (!tmux) cursor_forward(n); break;  // nor HPR
    case 'D': cursor_back(n, past_end); break;
    case 'G': case '`': move_to(cursor_.row, n - 1); break;
    case 'H': case 'f': cursor_position(n - 1, s.value(1, 1) - 1); break;
    case 'd': line_position(n - 1); break;
    case 'I': if (!tmux) tab(std::min(n, cols_)); break;  // nor CHT
    case 'Z': tab_back(n); break;
    case 'J': erase_display(how, past_end); break;
    case 'K': erase_line(how, past_end); break;
    case 'X':
      if (!past_end) clear_cells(cursor_.row, cursor_.col, cursor_.col + std::min(n, cols_), row_to_redraw() ? Clear::erase : Clear::erase_in_line);
      break;
    case 'P': if (!past_end) delete_cells(n); break;
    case 'L': case 'M': insert_or_delete_lines(n, s.final == 'L'); break;
    case 'S':
      gather_scroll(n);
      scroll_up(top(), bottom(), n);
      break;
    case 'T':
      if (s.count > 1) break;
      gather_scroll(-n);
      scroll_down(top(), bottom(), n);
      break;
    case 'b': repeat(n, past_end); break;
    case 'c': if (how == 0) reply("\x1b[?1;2c"); break;
    case 'g': clear_tabs(how); break;
    case 'h': case 'l':
      for (int i = 0; i < s.count; ++i)
        if (s.values[i] == 4) set_insert(s.final == 'h');
      break;
    case 'm': {
      // xterm draws its gathered scrolls before a new background, which
      // their lines must not take.
      Colour background = cursor_.pen.bg;
      sgr(s);
      if (!(cursor_.pen.bg == background)) draw_scrolls();
      break;
    }
    case 'n': report(how); break;
    case 'r': set_scroll_region(n, std::min(s.value(1, rows_), rows_)); break;
    case 's': if (s.count == 0) save_cursor(saved_slot()); break;
    case 'u': if (s.count == 0) restore_cursor(saved_slot()); break;
    default: break;
  }
}

void ScreenModel::csi_private(const Sequence& s) {
  if (s.final == 'h' || s.final == 'l') {
    for (int i = 0; i < s.count; ++i) set_private_mode(s.values[i], s.final == 'h');
  } else if (s.final == 'u') {
    keyboard_flags(s);
  }
}

// CSI > ..., CSI = ... and CSI < ...: the keyboard's encodings, and the
// secondary device attributes.
void ScreenModel::csi_prefixed(const Sequence& s) {
  if (s.final == 'u') keyboard_flags(s);
  else if (s.prefix == '>' && (s.final == 'm' || s.final == 'n')) modify_keys(s);
  else if (s.prefix == '>' && s.final == 'c' && s.value(0, 0, false) == 0) reply("\x1b[>0;95;0c");
}

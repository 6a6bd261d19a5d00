// The mode tracker: a small parser of the escape sequences that set modes.
#include "platform/terminal_modes.h"

#include <cstdio>
#include <cstdlib>

namespace {
// One private mode switched on or off: mode 1004 with `on` false gives ESC [ ? 1 0 0 4 l.
std::string private_set(int mode, bool on) {
  char text[24];
  std::snprintf(text, sizeof text, "\x1b[?%d%c", mode, on ? 'h' : 'l');
  return text;
}
}  // namespace

// Puts only the modes back to their defaults; the parser's own state is left to the caller.
void ModeTracker::reset() { modes_ = TerminalModes{}; }

// The parser state and the collected parameters outlive the call, so a sequence may be split
// anywhere between two buffers.
void ModeTracker::feed(const char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    char c = bytes[i];
    switch (state_) {
      case State::text:
        if (c == '\x1b') state_ = State::escape;
        break;
      case State::escape:
        // Text is the default way out: a byte that no branch below picks up ends the sequence
        // without effect.
        state_ = State::text;
        if (c == '[') {
          state_ = State::csi;
          params_.clear();
          csi_prefix_ = 0;
          csi_intermediate_ = 0;
        } else if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
          // OSC, DCS, APC, PM and SOS carry free text up to a terminator. It is skipped, or its
          // bytes could pass for mode changes.
          state_ = State::string;
        } else if (c == '=') {
          modes_.keypad = true;
        } else if (c == '>') {
          modes_.keypad = false;
        } else if (c == 'c') {
          reset();
        } else if (c == '\x1b') {
          state_ = State::escape;
        } else if (c >= 0x20 && c <= 0x2f) {
          state_ = State::escape;  // intermediate of ESC ( 0 and the like
        }
        break;
      case State::csi:
        if (c >= '0' && c <= '9') {
          params_ += c;
        } else if (c == ';' || c == ':') {
          // A colon separates like a semicolon, so 4:3 is read as two parameters.
          params_ += ';';
        } else if (c >= '<' && c <= '?') {
          csi_prefix_ = c;
        } else if (c >= 0x20 && c <= 0x2f) {
          csi_intermediate_ = c;
        } else if (c >= 0x40 && c <= 0x7e) {
          csi_done(c);
          state_ = State::text;
        } else if (c == '\x1b') {
          state_ = State::escape;
        } else if (c == '\x18' || c == '\x1a') {
          // CAN and SUB abandon the sequence, and csi_done is not called for it.
          state_ = State::text;
        }
        break;
      case State::string:
        if (c == '\x07') state_ = State::text;
        else if (c == '\x1b') state_ = State::string_escape;
        break;
      case State::string_escape:
        state_ = c == '\\' ? State::text : State::string;
        break;
    }
  }
}

void ModeTracker::csi_done(char final) {
  // Split the parameters; an empty one reads as 0.
  int values[16] = {};
  int count = 0;
  std::size_t start = 0;
  // At most 16 parameters are kept and the rest are ignored. "1;;25" gives 1, 0, 25, and no
  // parameters at all give a single 0.
  while (count < 16) {
    std::size_t end = params_.find(';', start);
    std::string one = params_.substr(start, end == std::string::npos ? std::string::npos : end - start);
    values[count++] = one.empty() ? 0 : std::atoi(one.c_str());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (csi_intermediate_ == '!' && final == 'p') {  // soft reset
    // Unlike the full reset of ESC c, this leaves mouse reporting, bracketed paste, focus events
    // and margins as they are.
    modes_.cursor_keys = modes_.keypad = modes_.origin = modes_.insert = false;
    modes_.autowrap = true;
    modes_.scroll_top = modes_.scroll_bottom = 0;
    return;
  }
  // With any other intermediate byte the sequence is a different function, even if it ends in h, l
  // or r.
  if (csi_intermediate_ != 0) return;
  if ((final == 'h' || final == 'l') && csi_prefix_ == '?') {
    // One sequence may set several modes: CSI ? 1000 ; 1006 h turns on both the mouse mode and its
    // encoding.
    for (int i = 0; i < count; ++i) private_mode(values[i], final == 'h');
  } else if ((final == 'h' || final == 'l') && csi_prefix_ == 0) {
    for (int i = 0; i < count; ++i)
      if (values[i] == 4) modes_.insert = final == 'h';
  } else if (final == 'r' && csi_prefix_ == 0) {
    // Missing parameters read as 0. CSI r and CSI 1 r both become 0, 0 (whole screen), CSI ; 10 r
    // becomes 1, 10 and CSI 5 r becomes 5, 0. A region such as 10 ; 5 is ignored and the old one
    // stays.
    int top = values[0], bottom = count > 1 ? values[1] : 0;
    if (top <= 1 && bottom == 0) top = 0;
    if (top == 0 && bottom == 0) {
      modes_.scroll_top = modes_.scroll_bottom = 0;
    } else if (bottom == 0 || top < bottom) {
      modes_.scroll_top = top == 0 ? 1 : top;
      modes_.scroll_bottom = bottom;  // 0: down to the last row
    }
  }
}

void ModeTracker::private_mode(int mode, bool on) {
  switch (mode) {
    case 1: modes_.cursor_keys = on; break;
    case 6: modes_.origin = on; break;
    case 7: modes_.autowrap = on; break;
    case 69: modes_.margins = on; break;
    case 1004: modes_.focus_events = on; break;
    case 2004: modes_.bracketed_paste = on; break;
    case 9: case 1000: case 1001: case 1002: case 1003:
      // The mouse modes share one field, so the last one set wins. Switching off a mode that is
      // not the current one changes nothing: after 1000 on, 1002 on, 1000 off, the field still
      // holds 1002.
      if (on) modes_.mouse = mode;
      else if (modes_.mouse == mode) modes_.mouse = 0;
      break;
    case 1005: case 1006: case 1015:
      if (on) modes_.mouse_encoding = mode;
      else if (modes_.mouse_encoding == mode) modes_.mouse_encoding = 0;
      break;
    default: break;
  }
}

std::string ModeTracker::mode_sequence(const TerminalModes& m) {
  std::string out;
  out += private_set(1, m.cursor_keys);
  out += m.keypad ? "\x1b=" : "\x1b>";
  out += private_set(7, m.autowrap);
  out += m.insert ? "\x1b[4h" : "\x1b[4l";
  out += private_set(2004, m.bracketed_paste);
  out += private_set(1004, m.focus_events);
  // The unwanted mouse modes go off before the wanted one goes on. On a terminal where switching
  // off any of them stops reporting, the opposite order would undo the setting. The encodings
  // below follow the same order.
  for (int mouse : {9, 1000, 1001, 1002, 1003})
    if (mouse != m.mouse) out += private_set(mouse, false);
  if (m.mouse) out += private_set(m.mouse, true);
  for (int encoding : {1005, 1006, 1015})
    if (encoding != m.mouse_encoding) out += private_set(encoding, false);
  if (m.mouse_encoding) out += private_set(m.mouse_encoding, true);
  return out;
}

// Region 0, 0 gives ESC [ r, region 5, 0 gives ESC [ 5 r and region 5, 20 gives ESC [ 5 ; 20 r.
std::string ModeTracker::region_sequence(const TerminalModes& m) {
  if (m.scroll_top == 0) return "\x1b[r";
  char text[32];
  if (m.scroll_bottom == 0) std::snprintf(text, sizeof text, "\x1b[%dr", m.scroll_top);
  else std::snprintf(text, sizeof text, "\x1b[%d;%dr", m.scroll_top, m.scroll_bottom);
  return text;
}

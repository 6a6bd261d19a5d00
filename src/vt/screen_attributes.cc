// The screen model's attributes: SGR and the pen it sets.
#include "vt/screen_model.h"

#include <algorithm>
#include <cstdint>

namespace {
using Colour = ScreenModel::Colour;

// The colour after the SGR parameter at `i` (38, 48 or 58): 38;5;n or
// 38;2;r;g;b, or the same joined by colons (38:2::r:g:b). `into` keeps its
// colour where the parameters give none; returns the last parameter read.
int read_colour(const Sequence& s, int i, Colour& into) {
  int first = i + 1;
  bool colons = first < s.count && s.sub[first];
  int end = first;
  if (colons)
    while (end < s.count && s.sub[end]) ++end;
  auto at = [&](int k) { return k < s.count ? std::max(s.values[k], 0) : -1; };
  int kind = at(first);
  if (kind == 5) {
    int v = at(first + 1);
    if (v >= 0 && v <= 255) into = Colour{Colour::palette, static_cast<std::uint8_t>(v), 0, 0};
    return colons ? end - 1 : first + 1;
  }
  if (kind == 2) {
    int base = first + 1;
    if (colons && end - first >= 5) ++base;  // a colour space id
    int r = at(base), g = at(base + 1), b = at(base + 2);
    if (r >= 0 && g >= 0 && b >= 0 && r <= 255 && g <= 255 && b <= 255)
      into = Colour{Colour::rgb, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    return colons ? end - 1 : base + 2;
  }
  return colons ? end - 1 : first;
}

// How many sub-parameters follow the main parameter numbered `k`, counting
// main parameters only.
int sub_parameters_of_main(const Sequence& s, int k) {
  for (int j = 0; j < s.count; ++j) {
    if (s.sub[j] || k-- > 0) continue;
    int n = 0;
    while (j + 1 + n < s.count && s.sub[j + 1 + n]) ++n;
    return n;
  }
  return 0;
}

using Pen = ScreenModel::Pen;

// The parameters after which xterm works out the foreground it shows again
// from the one last set and the bold.
bool resets_bright(int p) {
  return (p >= 0 && p <= 6) || (p >= 22 && p <= 25) || (p >= 30 && p <= 39) || (p >= 90 && p <= 97);
}

void set_underline_style(Pen& pen, int style) {
  pen.flags = static_cast<std::uint16_t>((pen.flags & ~ScreenModel::underline_mask) | (style << ScreenModel::underline_shift));
}

// 4:n. A style replaces any underline; outside tmux the double one is the
// double underline of its own.
void underline_in_style(Pen& pen, int value, bool xterm) {
  int style = std::clamp(std::max(value, 0), 0, 5);
  if (xterm) pen.flags &= static_cast<std::uint16_t>(~ScreenModel::double_underline);
  if (xterm && style == 2) {
    set_underline_style(pen, 0);
    pen.flags |= ScreenModel::double_underline;
  } else {
    set_underline_style(pen, style);
  }
}
}  // namespace

// Outside tmux the double underline is one of its own beside the single
// one (xterm shows both; a terminal with one underline at a time shows the
// last). xterm itself reads no sub-parameters but a colour's (a parameter
// with them is taken as 30, its sub-parameters passed over) and has no
// overline or underline colour. It walks the parameters one by one, the
// sub-parameters among them, but finds a parameter's sub-parameters by its
// place among the main ones: once one had some, it passes over the
// sub-parameters of a later one at the wrong place and reads the others as
// parameters of their own (4:1;4:3 is 30, 4 and 3).
void ScreenModel::drop_kept_bright(Cursor& c) {
  if (!c.kept_bright) return;
  c.kept_bright = false;
  c.pen.fg.r = static_cast<std::uint8_t>(c.pen.fg.r - 8);
}

ScreenModel::Pen ScreenModel::pen_as_set(Cursor c) {
  drop_kept_bright(c);
  return c.pen;
}

void ScreenModel::sgr(const Sequence& s) {
  const bool xterm = terminal_ == Terminal::xterm, xterm_itself = xterm && xterm_itself_;
  Pen& pen = cursor_.pen;
  auto set_underline = [&](int style) { set_underline_style(pen, style); };
  if (s.count == 0) {
    pen = Pen{};
    return;
  }
  for (int i = 0; i < s.count; ++i) {
    int p = std::max(s.values[i], 0);
    if (xterm_itself) {
      int skip = sub_parameters_of_main(s, i);
      if (skip > 0 && p != 38 && p != 48) {
        p = 30;
        i += skip;
      }
    } else if (s.sub[i]) {
      continue;  // a sub-parameter nobody asked for
    }
    if (resets_bright(p)) drop_kept_bright(cursor_);
    switch (p) {
      case 0: pen = Pen{}; break;
      case 1: pen.flags |= bold; break;
      case 2: pen.flags |= dim; break;
      case 3: pen.flags |= italic; break;
      case 4:
        if (!xterm_itself && i + 1 < s.count && s.sub[i + 1]) underline_in_style(pen, s.values[i + 1], xterm);
        else set_underline(1);
        break;
      case 5: case 6: pen.flags |= blink; break;
      case 7: pen.flags |= reverse; break;
      case 8: pen.flags |= conceal; break;
      case 9: pen.flags |= strike; break;
      case 21:
        if (xterm) pen.flags |= double_underline;
        else set_underline(2);
        break;
      case 22: pen.flags &= static_cast<std::uint16_t>(~(bold | dim)); break;
      case 23: pen.flags &= static_cast<std::uint16_t>(~italic); break;
      case 24:
        set_underline(0);
        pen.flags &= static_cast<std::uint16_t>(~double_underline);
        break;
      case 25: pen.flags &= static_cast<std::uint16_t>(~blink); break;
      case 27: pen.flags &= static_cast<std::uint16_t>(~reverse); break;
      case 28: pen.flags &= static_cast<std::uint16_t>(~conceal); break;
      case 29: pen.flags &= static_cast<std::uint16_t>(~strike); break;
      case 38: i = read_colour(s, i, pen.fg); break;
      case 39: pen.fg = Colour{}; break;
      case 48: i = read_colour(s, i, pen.bg); break;
      case 49: pen.bg = Colour{}; break;
      case 53: if (!xterm_itself) pen.flags |= overline; break;
      case 55: pen.flags &= static_cast<std::uint16_t>(~overline); break;
      case 58:
        if (!xterm_itself) {
          Colour ignored;
          i = read_colour(s, i, ignored);
        }
        break;
      default:
        if (p >= 30 && p <= 37) pen.fg = Colour{Colour::basic, static_cast<std::uint8_t>(p - 30), 0, 0};
        else if (p >= 40 && p <= 47) pen.bg = Colour{Colour::basic, static_cast<std::uint8_t>(p - 40), 0, 0};
        else if (p >= 90 && p <= 97) pen.fg = Colour{Colour::basic, static_cast<std::uint8_t>(p - 90 + 8), 0, 0};
        else if (p >= 100 && p <= 107) pen.bg = Colour{Colour::basic, static_cast<std::uint8_t>(p - 100 + 8), 0, 0};
        break;
    }
  }
}

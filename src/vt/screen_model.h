// src/vt: the shell-screen model, a terminal of its own that knows nothing
// of the calculator and needs only the standard library.
//
// A model of the hosted program's screen, kept from the same output the
// real terminal gets: every cell with its character and attributes, the
// cursor (with a wrap pending at the last column), the character sets, the
// alternate screen and the modes. `repaint` turns it back into escape
// sequences that put the real terminal into the same picture and modes.
//
// It is a small terminal of its own, so that everything it does is bounded
// by the screen's size whatever the program writes: parameters, counts,
// positions and regions are clamped, replies to queries are capped, and
// strings are read over without being kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "vt/output_parser.h"
#include "vt/terminal_modes.h"

class ScreenModel : private OutputHandler {
 public:
  // The largest screen modelled; a bigger terminal is modelled in its top
  // left corner.
  static constexpr int kMaxRows = 500;
  static constexpr int kMaxColumns = 1000;
  // Rows scrolled off the top of the normal screen that are kept: as many
  // as a grow can bring back.
  static constexpr int kMaxHistory = kMaxRows;
  // Replies waiting for the program are kept up to this many bytes.
  static constexpr std::size_t kMaxReplies = 1024;

  ScreenModel(int rows, int cols);

  // The terminal the model stands in for, where terminals differ. xterm's
  // rules are those of VT terminals at large; tmux (and screen, which tmux
  // is taken for) departs from them in a few places: malformed UTF-8 is
  // dropped rather than shown, an erase with a wrap pending at the last
  // column leaves the last cell, IL and DL keep the column and work
  // outside the scroll region, CHT, HPR and VPR do nothing, the saved
  // cursor is one for both screens, the alternate screen's own cursor is
  // kept apart from it, and a reset on the alternate screen stays there.
  // `utf8` is the locale's: in an 8-bit one xterm shows each byte as a
  // character of its set, and the repaint writes those bytes back; tmux
  // reads UTF-8 whatever the locale.
  // `xterm_itself` (with xterm's rules): the terminal is xterm, whose
  // reading of attributes differs from other terminals' (no sub-parameters
  // but a colour's, no overline).
  enum class Terminal { xterm, tmux };
  void set_terminal(Terminal terminal, bool utf8, bool xterm_itself = false);
  Terminal terminal() const { return terminal_; }

  // Takes the program's output.
  void feed(const char* bytes, std::size_t length);
  // Any size; below 1 x 1 counts as 1 x 1. Like a terminal, a resize
  // resets the scroll region and ends a pending wrap.
  void resize(int rows, int cols);

  // Replies to the program's queries (cursor position, status, device
  // attributes) that a terminal would have sent since the last call, at
  // most kMaxReplies bytes of them.
  std::string take_replies();

  // Escape sequences that repaint the screen and restore the modes, for a
  // terminal showing its normal screen. Rows the program has never written
  // (what was on the terminal before it started) are left as the terminal
  // keeps them, or cleared with `set_clear_unknown_rows`, for a terminal
  // whose calculator screen is drawn over them.
  //
  // With `normal_screen_too` and the alternate screen shown, the normal
  // screen is painted first, on the terminal's normal screen, and then the
  // alternate one is entered: for a terminal whose normal screen no longer
  // shows the program's (another program wrote there during a stop, or the
  // program wrote there while the calculator was up and has gone to the
  // alternate screen since).
  std::string repaint(bool normal_screen_too = false) const;
  void set_clear_unknown_rows(bool clear) { clear_unknown_ = clear; }
  // How many times the program has gone back from the alternate screen to
  // the normal one: while it has not, its output has not touched the
  // normal screen.
  unsigned long normal_returns() const { return normal_returns_; }

  // Puts the cursor where the real terminal has it at the start, so the
  // program's first output lands where it lands on the terminal.
  void place_cursor(int row, int col);
  bool row_known(int row) const;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool alternate_screen() const { return alternate_; }
  bool cursor_visible() const { return cursor_visible_; }
  void cursor(int& row, int& col) const;
  bool wrap_pending() const { return cursor_.wrap_pending; }
  const TerminalModes& modes() const { return modes_; }
  // The characters of one row (UTF-8), trailing blanks dropped.
  std::string row_text(int row) const;
  // Bytes passed over by the fast path (for tests and measurements).
  std::size_t skipped() const { return skipped_; }

  // A colour: the terminal's default, one of the 16 (SGR 30-37, 90-97), a
  // palette index (38;5;n) or red, green and blue (38;2;r;g;b).
  struct Colour {
    enum Type : std::uint8_t { default_colour, basic, palette, rgb };
    Type type = default_colour;
    std::uint8_t r = 0, g = 0, b = 0;  // the index in r for basic and palette
    bool operator==(const Colour&) const = default;
  };
  enum Attribute : std::uint16_t {
    bold = 1, dim = 2, italic = 4, blink = 8, reverse = 16, conceal = 32, strike = 64, overline = 128,
    underline_shift = 8, underline_mask = 7 << 8,  // 0 none, 1 single ... 5 dashed
    line_drawing = 1 << 11,  // written in the DEC special graphics set
    double_underline = 1 << 12,  // xterm's, apart from the single one
  };
  struct Pen {
    std::uint16_t flags = 0;
    Colour fg, bg;
    bool operator==(const Pen&) const = default;
  };
  struct Cell {
    char32_t ch = 0;       // 0: erased (or the right half of a wide character)
    char32_t mark[2] = {};  // up to two combining characters
    std::uint8_t width = 1;  // 2 for a wide character, 0 for its right half
    // Under xterm, an erased cell of a line that IL or DL brought in, which
    // xterm keeps apart from one erased otherwise (scrolling included): it
    // has no character at all, and its dump takes the pen of the cell
    // before it.
    bool empty = false;
    Pen pen;
    bool operator==(const Cell&) const = default;
  };
  const Cell& cell(int row, int col) const { return screen()[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)]; }
  const Pen& pen() const { return cursor_.pen; }
  // The designated sets (true for DEC special graphics) and the shift.
  bool g0_graphics() const { return cursor_.g[0]; }
  bool g1_graphics() const { return cursor_.g[1]; }
  bool shifted_out() const { return cursor_.shift != 0; }

 private:
  struct Row {
    std::vector<Cell> cells;
    bool known = false;  // written since the start
  };
  // A screen's rows, top to bottom, kept in a ring: a line feed at the
  // bottom of the whole screen moves where the top is, not the rows.
  class Rows {
   public:
    Row& operator[](std::size_t r) { return rows_[at(r)]; }
    const Row& operator[](std::size_t r) const { return rows_[at(r)]; }
    std::size_t size() const { return rows_.size(); }
    void assign(std::size_t n, const Row& row) {
      rows_.assign(n, row);
      first_ = 0;
    }
    // The top row becomes the bottom one.
    void turn_up() { first_ = first_ + 1 == rows_.size() ? 0 : first_ + 1; }
    // The rows top to bottom in one vector, for changes of any other kind.
    std::vector<Row>& straight() {
      std::rotate(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(first_), rows_.end());
      first_ = 0;
      return rows_;
    }
    // Every row, in no particular order.
    std::vector<Row>::iterator begin() { return rows_.begin(); }
    std::vector<Row>::iterator end() { return rows_.end(); }
    std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    std::vector<Row>::const_iterator end() const { return rows_.end(); }

   private:
    std::size_t at(std::size_t r) const {
      std::size_t i = r + first_;
      return i >= rows_.size() ? i - rows_.size() : i;
    }
    std::vector<Row> rows_;
    std::size_t first_ = 0;
  };
  struct Cursor {
    int row = 0, col = 0;
    bool wrap_pending = false;
    Pen pen;
    bool g[2] = {false, false};
    int shift = 0;
    bool origin = false;  // origin mode, kept with a saved cursor
    // xterm itself: the pen's colour among the first eight shown bright
    // (as the next eight) though not bold, as the screen alignment fill
    // leaves a bold pen, until an attribute or a foreground is set again.
    bool kept_bright = false;
  };

  // What the parser finds: characters (handed over a batch at a time,
  // `print_text`), controls and sequences. The sequences' one dispatch
  // reads their parameters and calls the writers below, which alone
  // change the screens, the cursors and the modes.
  void print(char32_t c) override { print_text(&c, 1); }
  void print_text(const char32_t* text, std::size_t length) override;
  void print_ascii(const char* text, std::size_t length) override;
  void control(unsigned char c) override;
  void sequence(const Sequence& s) override;
  void escape(const Sequence& s);
  void csi(const Sequence& s);
  void csi_plain(const Sequence& s, bool past_end);
  void csi_private(const Sequence& s);
  void csi_prefixed(const Sequence& s);

  // Characters (screen_grid.cc).
  void write(char32_t c);  // one character, whatever its width and place
  void put(char32_t c, int width);
  void repeat(int n, bool past_end);  // REP
  void wrap_line();
  void join(char32_t c);  // a character of no width
  void designate(int set, bool graphics) { cursor_.g[set] = graphics; }
  void shift(int set) { cursor_.shift = set; }

  // The grid (screen_grid.cc).
  Rows& screen() { return alternate_ ? alternate_rows_ : main_rows_; }
  const Rows& screen() const { return alternate_ ? alternate_rows_ : main_rows_; }
  Cell blank() const;
  Cell left_over() const;
  int top() const;     // the scroll region's rows
  int bottom() const;
  void move_to(int row, int col);  // absolute, clamped
  void line_feed();
  void reverse_line_feed();
  void index();          // LF, IND
  void reverse_index();  // RI
  void next_line();      // NEL
  // How cells are cleared. xterm counts the cells an erase leaves before
  // the end of a line as written (they are not dropped from the end of a
  // line it copies or prints), and tells apart the cells of a new line.
  enum class Clear { erase, erase_in_line, new_line };
  // The rows brought in are cleared as `how`.
  void scroll_up(int top, int bottom, int n, bool into_history = true, Clear how = Clear::erase);
  void keep_in_history(int n);
  void scroll_down(int top, int bottom, int n, Clear how = Clear::erase);
  Cell cleared(Clear how, int to) const;
  void clear_cells(int row, int from, int to, Clear how = Clear::erase);  // [from, to), mending cut wide characters
  void clear_rows(int from, int to, Clear how = Clear::erase);
  // The foreground set again, without the brightness kept from a bold.
  static void drop_kept_bright(Cursor& c);
  static Pen pen_as_set(Cursor c);  // the pen without it
  // xterm's jump scroll (screen_jump_scroll.cc).
  bool jump_scrolls() const;
  void draw_scrolls();
  void add_gathered(int n, int limit);
  void gather_scroll(int n);
  bool gather_lines(int n, bool insert);
  bool row_to_redraw();
  void settle_new_lines();
  static bool has_new_line_cells(const Rows& rows);
  void insert_cells(int n);
  void insert_characters(int n);  // ICH
  void delete_cells(int n);
  void erase_display(int how, bool past_end);       // ED
  void erase_line(int how, bool past_end);          // EL
  void insert_or_delete_lines(int n, bool insert);  // IL, DL
  void fill_with_e();                               // DECALN

  // The cursor and the tab stops (screen_cursor.cc).
  void carriage_return() {
    cursor_.col = 0;
    cursor_.wrap_pending = false;
  }
  void backspace();
  void cursor_up(int n);
  void cursor_down(int n);
  void cursor_forward(int n) { cursor_.col = std::min(cols_ - 1, cursor_.col + n); }
  void cursor_back(int n, bool past_end);
  void cursor_position(int row, int col);  // CUP: 0-based, from the region's top in origin mode
  void line_position(int row);             // VPA, likewise
  void tab(int n);                         // n tab stops on
  void tab_back(int n);
  void set_tab_stop() { tabs_[static_cast<std::size_t>(cursor_.col)] = true; }
  void clear_tabs(int how);
  void reset_tabs();
  Cursor& saved_slot();  // where DECSC saves on the screen shown
  void save_cursor(Cursor& into) const;
  void restore_cursor(const Cursor& from);
  void report(int which);  // DSR
  void reply(const char* text);

  // The modes, the scroll region and the screens (screen_modes.cc).
  void set_private_mode(int mode, bool on);
  void set_mouse_encoding(int encoding, bool on);
  void set_insert(bool on) { modes_.insert = on; }
  void set_keypad(bool on) { modes_.keypad = on; }
  void set_region(int top, int bottom);         // 1-based; 0, 0 for the whole screen
  void set_scroll_region(int first, int last);  // DECSTBM
  void set_cursor_style(int style);             // DECSCUSR
  void modify_keys(const Sequence& s);
  void keyboard_flags(const Sequence& s);
  void switch_screen(int mode, bool alternate);  // 47, 1047 or 1049
  void keep_cursor_reachable();
  void show_normal_screen();  // alternate_ off, counted in normal_returns_
  void soft_reset();
  void full_reset();

  // Attributes (screen_attributes.cc).
  void sgr(const Sequence& s);

  // The repaint (screen_repaint.cc).
  class Painter;
  void append_saved_cursors(std::string& out) const;
  void append_cursor(std::string& out, Painter& painter) const;
  void append_pending_wrap(std::string& out, Painter& painter, const Rows& rows, int row) const;
  int pending_column(const Rows& rows, int row) const;

  // The feed's fast path (screen_model.cc).
  std::size_t skippable(const char* bytes, std::size_t length) const;

  OutputParser parser_;
  TerminalModes modes_;
  int rows_, cols_;
  Rows main_rows_, alternate_rows_;
  std::deque<Row> history_;  // the normal screen's, oldest first
  std::vector<bool> tabs_;
  Terminal terminal_ = Terminal::xterm;
  bool xterm_itself_ = false;
  // DECSC's: xterm keeps one for each screen, and saves the normal
  // screen's cursor for the alternate screen in the normal screen's;
  // tmux keeps one for both, and apart from it the pen kept on the way to
  // the alternate screen with the position CSI ? 1049 h keeps.
  Cursor cursor_, saved_, saved_alternate_, saved_main_;
  bool alternate_ = false;
  bool saved_main_position_ = false;  // tmux: saved_main_ holds a position
  bool cursor_visible_ = true;
  bool clear_unknown_ = false;
  unsigned long normal_returns_ = 0;
  // The character just written and its cell, for REP and combining
  // characters; 0 once anything else came.
  char32_t last_printed_ = 0;
  int last_row_ = 0, last_col_ = 0;
  bool written_ = false;  // a character was written at last_row_, last_col_ (since a resize)
  // The column of the wide character written last in this run of text (no
  // control, sequence or read between), or -1: under xterm, without
  // autowrap, a wide character that does not fit takes its place.
  int wide_run_col_ = -1;
  // xterm's scrolls gathered and not yet drawn, as xterm counts them: the
  // lines scrolled (negative: down) and the rows to draw again.
  int scroll_amt_ = 0, refresh_amt_ = 0;
  bool smooth_scroll_ = false;  // DECSCLM, under xterm
  std::size_t skipped_ = 0;
  std::string replies_;
  // Per screen (normal, alternate): whether cells of a new line may be there.
  bool new_lines_[2] = {false, false};
  std::vector<Cell> blank_row_;  // cols_ copies of the last blank erased with
};

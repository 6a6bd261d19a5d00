// A model of the hosted program's screen, kept with libvterm from the same
// output the real terminal gets: every cell with its attributes, the cursor,
// the alternate screen and the modes. `repaint` turns it back into escape
// sequences that put the real terminal into the same picture and modes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal_modes.h"

struct VTerm;
struct VTermScreen;

class ScreenModel {
 public:
  ScreenModel(int rows, int cols);
  ~ScreenModel();
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  // Takes the program's output.
  void feed(const char* bytes, std::size_t length);
  void resize(int rows, int cols);

  // Where replies to the program's queries (cursor position, device
  // attributes) go; without one they are dropped (the real terminal answers
  // while the program is shown).
  void set_reply_sink(std::function<void(const char*, std::size_t)> sink) { reply_ = std::move(sink); }

  // Escape sequences that repaint the screen and restore the modes, for a
  // terminal showing its normal screen. Rows the program has never written
  // (what was on the terminal before it started) are left as the terminal
  // keeps them.
  std::string repaint() const;

  // Puts the cursor where the real terminal has it at the start, so the
  // program's first output lands where it lands on the terminal.
  void place_cursor(int row, int col);
  bool row_known(int row) const;

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool alternate_screen() const { return alternate_; }
  bool cursor_visible() const { return cursor_visible_; }
  void cursor(int& row, int& col) const;
  const TerminalModes& modes() const { return tracker_.modes(); }
  // The characters of one row (UTF-8), trailing blanks dropped.
  std::string row_text(int row) const;
  // Bytes passed over by the fast path (for tests and measurements).
  std::size_t skipped() const { return skipped_; }

 private:
  friend struct ScreenModelCallbacks;
  std::size_t skippable(const char* bytes, std::size_t length) const;

  VTerm* vt_;
  VTermScreen* screen_;
  ModeTracker tracker_;
  int rows_, cols_;
  bool alternate_ = false;
  bool cursor_visible_ = true;
  int main_cursor_row_ = 0, main_cursor_col_ = 0;  // saved on entering the alternate screen
  std::size_t skipped_ = 0;
  std::vector<bool> known_main_, known_alternate_;  // rows written since the start
  std::function<void(const char*, std::size_t)> reply_;
};

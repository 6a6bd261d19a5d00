// The terminal modes a hosted program sets by escape sequences and that a
// repaint has to put back: cursor-key and keypad modes, the scroll region,
// bracketed paste, mouse reporting and a few more. They are followed from
// the program's output stream, byte by byte, alongside the screen model.
#pragma once

#include <cstddef>
#include <string>

struct TerminalModes {
  bool cursor_keys = false;      // DECCKM, CSI ? 1 h
  bool keypad = false;           // DECKPAM, ESC =
  bool origin = false;           // DECOM, CSI ? 6 h
  bool autowrap = true;          // DECAWM, CSI ? 7 h
  bool insert = false;           // IRM, CSI 4 h
  bool bracketed_paste = false;  // CSI ? 2004 h
  bool focus_events = false;     // CSI ? 1004 h
  bool margins = false;          // DECLRMM, CSI ? 69 h
  int mouse = 0;                 // 0, 9, 1000, 1001, 1002 or 1003
  int mouse_encoding = 0;        // 0, 1005, 1006 or 1015
  int scroll_top = 0;            // 1-based region; 0 means the whole screen
  int scroll_bottom = 0;

  bool operator==(const TerminalModes&) const = default;
};

// Follows the modes in an output stream. Knows whether it stands between
// escape sequences, which the screen model's fast path needs.
class ModeTracker {
 public:
  void feed(const char* bytes, std::size_t length);
  const TerminalModes& modes() const { return modes_; }
  bool in_text() const { return state_ == State::text; }
  // The sequences that set the modes above on a terminal in any state,
  // except the scroll region and origin mode, which move the cursor
  // (`region_sequence` gives the region), and the left and right margins,
  // which are only followed, not put back.
  static std::string mode_sequence(const TerminalModes& m);
  static std::string region_sequence(const TerminalModes& m);

 private:
  enum class State { text, escape, csi, string, string_escape };
  void csi_done(char final);
  void private_mode(int mode, bool on);
  void reset();

  TerminalModes modes_;
  State state_ = State::text;
  std::string params_;
  char csi_prefix_ = 0;        // '?', '>', '=' or 0
  char csi_intermediate_ = 0;  // '!', '$', ' ' ... or 0
};

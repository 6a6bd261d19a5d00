// Watches the keyboard bytes on their way to the hosted program for the
// hot key, Ctrl-Alt and a letter, in the forms terminals send it:
//   ESC followed by the letter's control character (1Bh 03h for C),
//   modifyOtherKeys   ESC [ 27 ; 7 ; <code> ~
//   CSI-u             ESC [ <code> ; 7 u
// where <code> is the decimal character code of the letter in either case.
// The hot key is consumed; every other byte passes through unchanged and in
// order. Bytes that could still be the start of a hot key at the end of one
// read are held until the next read decides, or until the caller gives up
// waiting and calls flush() (the scanner itself keeps no clock).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class HotKeyScanner {
 public:
  // `letter` is 'A'..'Z' (lower case is accepted too).
  explicit HotKeyScanner(char letter);

  struct Result {
    std::string to_program;  // bytes for the hosted program, in order
    bool hot_key = false;    // the hot key was seen (and consumed)
    std::string after;       // bytes that followed the hot key in this read
  };

  // Scans one read's bytes. Scanning stops at the first hot key: what came
  // after it is returned in `after` and is not scanned.
  Result feed(std::string_view bytes);

  // True while bytes are held back as a possible start of the hot key.
  bool holding() const { return !held_.empty(); }

  // Gives up on the held bytes: returns them, to be passed on.
  std::string flush();

 private:
  bool is_prefix(std::string_view candidate) const;
  bool is_form(std::string_view candidate) const;

  std::vector<std::string> forms_;
  std::string held_;
};

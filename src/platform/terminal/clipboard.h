// The bytes that carry a text out of the calculator: the OSC 52 sequence
// that puts it on the terminal's clipboard, and the keys that type it into
// a program, as a bracketed paste when the program asked for one.
#pragma once

#include <string>
#include <string_view>

std::string base64(std::string_view bytes);
// ESC ] 52 ; c ; <base64> ESC backslash
std::string clipboard_sequence(std::string_view text);
// The text itself, or inside ESC [ 200 ~ ... ESC [ 201 ~ when `bracketed`.
// Control characters are left out, so the text can neither end the paste
// early nor act as a key.
std::string typed_text(std::string_view text, bool bracketed);

// False for the terminal types known to keep no clipboard and to show
// nothing of the sequence: the Linux console, the consoles of the BSDs and
// Sun, the DEC VT hardware types (vt52, vt100, vt220, ...) and the plain
// ANSI types, with any variant suffix (linux-16color, vt220-8bit). Every
// other type may have one, so the text is sent.
bool terminal_type_has_clipboard(std::string_view term);

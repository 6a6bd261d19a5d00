// The macro-and-colour file on disk: reading it at start-up and replacing
// it when it is saved. Only regular files are read or written; a FIFO, a
// device or a directory under the file's name counts as no file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Far more than the 27 lines of the file can hold, carriage returns and
// all; whatever lies beyond is never read.
constexpr std::size_t kMacroFileReadLimit = 64 * 1024;

// The first kMacroFileReadLimit bytes of `path` when it is a regular file
// that can be opened for reading; nothing otherwise. Never blocks: a FIFO
// or a device is not even opened for reading.
std::optional<std::string> read_macro_file_bytes(const std::string& path);

// True when `path` is a regular file that can be opened for reading.
bool macro_file_readable(const std::string& path);

// Replaces the contents of `path` with `bytes`, or returns false and
// leaves the old file as it was. A symbolic link is followed to its final
// target, which is replaced while the link stays a link (a dangling link
// creates its target). The new contents go into a temporary file beside
// the target, are synced, and the temporary file is renamed over the
// target; when no temporary file can be made there (a directory that may
// not be written), the existing file is rewritten in place. A target that
// is not a regular file, or one whose permission bits give the caller no
// write access (the superuser included), is refused.
bool replace_file(const std::string& path, std::string_view bytes);

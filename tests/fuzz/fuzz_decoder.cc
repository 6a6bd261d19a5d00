// Fuzz target: the terminal key decoder on arbitrary bytes. The keys a byte
// string gives must be the same however it is split across reads (in one
// read, a byte at a time, in pieces of random sizes, in two pieces at every
// point of a short input); the decoder must never hold more than the
// longest key sequence; and without an ESC in the input no key may come out
// as an extended key's code (Home to F10), whatever characters were typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

constexpr std::size_t kMostHeld = 32;

void drain(KeyDecoder& d, std::vector<KeyCode>& keys) {
  while (auto k = d.next()) keys.push_back(*k);
  KeyDecoder copy = d;
  if (copy.take_held().size() > kMostHeld) std::abort();
}

// The keys of `bytes` read in pieces of the given lengths (the last piece
// takes what is left); the wait passes only after the last piece.
std::vector<KeyCode> decode(std::string_view bytes, const std::vector<std::size_t>& pieces) {
  KeyDecoder d;
  std::vector<KeyCode> keys;
  std::size_t at = 0;
  for (std::size_t length : pieces) {
    if (at >= bytes.size()) break;
    d.feed(bytes.substr(at, length));
    at += length;
    drain(d, keys);
  }
  if (at < bytes.size()) {
    d.feed(bytes.substr(at));
    drain(d, keys);
  }
  for (int waits = 0; d.waiting(); ++waits) {
    if (waits > 2) std::abort();  // the wait must settle what is held
    d.timeout();
    drain(d, keys);
  }
  if (d.next()) std::abort();
  return keys;
}

void same(const std::vector<KeyCode>& expected, const std::vector<KeyCode>& keys) {
  if (keys != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<KeyCode> whole = decode(bytes, {});
  if (whole.size() > size) std::abort();
  if (bytes.find('\x1b') == std::string_view::npos) {
    for (KeyCode k : whole)
      if (k >= key::home && k <= key::f10) std::abort();
  }

  same(whole, decode(bytes, std::vector<std::size_t>(size, 1)));

  // Random piece lengths, up to 4, 16, 40 and 64 bytes, from the input's
  // own hash.
  std::uint64_t h = 14695981039346656037u;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211u;
  for (std::size_t longest : {4, 16, 40, 64}) {
    std::vector<std::size_t> pieces;
    for (std::size_t total = 0; total < size;) {
      h ^= h << 13;
      h ^= h >> 7;
      h ^= h << 17;
      pieces.push_back(1 + h % longest);
      total += pieces.back();
    }
    same(whole, decode(bytes, pieces));
  }

  if (size <= 48) {
    for (std::size_t cut = 1; cut < size; ++cut) same(whole, decode(bytes, {cut}));
  }
  return 0;
}

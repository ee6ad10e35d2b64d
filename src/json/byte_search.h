// Finding the next byte of a set in a text sixteen bytes at a time, for the loops that step over
// long runs of bytes: the scanner's string bodies and digits, the escaping's copies; and the check
// of a block as UTF-8 whole. Internal to the json module.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tovi::json::bytes {

// Sixteen bytes compared at once. The compiler's vector extensions make one code of it: SSE2 on
// x86-64, the like on other targets.
using Block = signed char __attribute__((vector_size(16)));
inline constexpr std::ptrdiff_t blockSize = 16;

inline Block load(const char* p) {
  Block b;
  std::memcpy(&b, p, sizeof b);
  return b;
}

inline void store(char* w, Block b) { std::memcpy(w, &b, sizeof b); }

// The two halves of a compared block (each byte all ones or zero).
inline std::array<std::uint64_t, 2> halvesOf(Block marks) {
  using Halves = std::uint64_t __attribute__((vector_size(16)));
  const auto halves = reinterpret_cast<Halves>(marks);
  return {halves[0], halves[1]};
}

// The index of the first marked byte of a block that has one, found without a branch on which
// half holds it: searches stop at places that no branch predicts.
inline std::ptrdiff_t firstMarked(const std::array<std::uint64_t, 2>& halves) {
  // All ones when the first half holds no mark: then the second is looked at, 8 bytes on.
  const std::uint64_t second = -static_cast<std::uint64_t>(halves[0] == 0);
  const std::uint64_t half = halves[0] | (halves[1] & second);  // not zero
  // The first byte of a half is its lowest on little-endian targets, its highest elsewhere.
  const int bits = std::endian::native == std::endian::little ? __builtin_ctzll(half) : __builtin_clzll(half);
  return static_cast<std::ptrdiff_t>((second & 8) + static_cast<std::uint64_t>(bits / 8));
}

inline bool anyMarked(Block marks) {
  const auto halves = halvesOf(marks);
  return (halves[0] | halves[1]) != 0;
}

// Marks the bytes of the block at p that break UTF-8, judged with the three bytes before p,
// which must be readable: a continuation byte where no sequence asks for one or another byte
// where one does, a byte that starts no sequence, and the second bytes that make a sequence
// overlong, a surrogate or one beyond U+10FFFF. A text is UTF-8 when no block of it has a mark.
inline Block utf8Errors(const char* p) {
  using Unsigned = unsigned char __attribute__((vector_size(16)));
  const auto b = reinterpret_cast<Unsigned>(load(p));
  const auto before1 = reinterpret_cast<Unsigned>(load(p - 1));
  // A sequence of two bytes or more asks for a continuation after its first byte, one of three
  // or more for a second, one of four for a third.
  const auto asked = (before1 >= 0xc0) | (reinterpret_cast<Unsigned>(load(p - 2)) >= 0xe0) |
                     (reinterpret_cast<Unsigned>(load(p - 3)) >= 0xf0);
  const auto continuation = (b & 0xc0) == 0x80;
  const auto noStart = ((b & 0xfe) == 0xc0) | (b >= 0xf5);
  const auto outOfRange = ((before1 == 0xe0) & (b < 0xa0)) | ((before1 == 0xed) & (b >= 0xa0)) |
                          ((before1 == 0xf0) & (b < 0x90)) | ((before1 == 0xf4) & (b >= 0x90));
  return reinterpret_cast<Block>((continuation != asked) | noStart | outOfRange);
}

// The bytes of a block before and at index at.
inline Block upTo(std::ptrdiff_t at) {
  constexpr Block indexes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return indexes <= static_cast<signed char>(at);
}

// A set of bytes is a type whose `of(b)` tells, by one expression, which bytes of a Block belong
// to it (marked) and whether one byte (a signed char) does (nonzero).

// Where a string body stops being copied as it stands: its closing quote, an escape, a control
// character, the first byte of a character beyond ASCII.
struct StringStops {
  // Compared as signed, bytes from 0x80 on are below 0x20 too.
  template <class Bytes>
  static constexpr auto of(Bytes b) {
    return (b < 0x20) | (b == '"') | (b == '\\');
  }
};

// Set's test of one byte, looked up: for tails shorter than a block, and runs that are short.
template <class Set>
inline constexpr std::array<bool, 256> byteTable = [] {
  std::array<bool, 256> in{};
  for (unsigned c = 0; c < 256; ++c) in[c] = Set::of(static_cast<signed char>(c));
  return in;
}();

template <class Set>
bool in(char c) {
  return byteTable<Set>[static_cast<unsigned char>(c)];
}

// Where a run of decimal digits ends.
struct NonDigits {
  template <class Bytes>
  static constexpr auto of(Bytes b) {
    return (b < '0') | (b > '9');
  }
};

// The first byte of [p, end) in Set, or end. Reads nothing outside [p, end).
template <class Set>
const char* find(const char* p, const char* end) {
  for (; end - p >= blockSize; p += blockSize)
    if (const auto marks = halvesOf(Set::of(load(p))); (marks[0] | marks[1]) != 0) return p + firstMarked(marks);
  while (p < end && !in<Set>(*p)) ++p;
  return p;
}

// Copies the bytes of [p, limit) to w up to the first in Set and returns where it stopped (limit
// when none is), w moved past the copy. Reads nothing outside [p, limit); while 16 bytes or more
// are left it writes 16 at w, so w needs that much room beyond what it takes.
template <class Set>
const char* copyUntil(char*& w, const char* p, const char* limit) {
  char* out = w;  // a local the loops keep in a register
  while (limit - p >= blockSize) {
    const Block b = load(p);
    store(out, b);
    if (const auto marks = halvesOf(Set::of(b)); (marks[0] | marks[1]) != 0) {
      const std::ptrdiff_t at = firstMarked(marks);
      w = out + at;
      return p + at;
    }
    out += blockSize;
    p += blockSize;
  }
  while (p < limit && !in<Set>(*p)) *out++ = *p++;
  w = out;
  return p;
}

}  // namespace tovi::json::bytes

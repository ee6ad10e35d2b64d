#include "json/utf8.h"

#include <gtest/gtest.h>

#include <memory>

namespace tovi::json {
namespace {

// The definition: the shortest encoding of a code point up to U+10FFFF that is no surrogate.
std::size_t sequenceLength(const unsigned char* b, std::size_t available) {
  if (b[0] < 0x80) return 1;
  const std::size_t n = b[0] >= 0xf8 ? 0 : b[0] >= 0xf0 ? 4 : b[0] >= 0xe0 ? 3 : b[0] >= 0xc0 ? 2 : 0;
  if (n == 0 || available < n) return 0;
  char32_t cp = b[0] & (0x7f >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b[i] & 0xc0) != 0x80) return 0;
    cp = cp << 6 | (b[i] & 0x3f);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp < 0xe000)) return 0;
  return n;
}

// Every pair of first bytes, with later bytes of each kind, in texts that end after 1 to 5 bytes.
TEST(UTF8, ValidLengthAgreesWithTheDefinition) {
  const unsigned char later[] = {0x00, 'a', 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xff};
  std::size_t mismatches = 0;
  for (unsigned b0 = 0; b0 < 256; ++b0)
    for (unsigned b1 = 0; b1 < 256; ++b1)
      for (const unsigned char b2 : later)
        for (const unsigned char b3 : later)
          for (std::size_t available = 1; available <= 5; ++available) {
            // Exactly the available bytes, so that the address sanitizer sees a read past them.
            const auto text = std::make_unique<unsigned char[]>(available);
            const unsigned char bytes[] = {static_cast<unsigned char>(b0), static_cast<unsigned char>(b1), b2, b3, 'z'};
            for (std::size_t i = 0; i < available; ++i) text[i] = bytes[i];
            const char* p = reinterpret_cast<const char*>(text.get());
            const std::size_t got = utf8::validLength(p, p + available);
            if (got != sequenceLength(text.get(), available) && mismatches++ == 0)
              ADD_FAILURE() << std::hex << b0 << " " << b1 << " " << int{b2} << " " << int{b3} << " in " << available;
          }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace tovi::json

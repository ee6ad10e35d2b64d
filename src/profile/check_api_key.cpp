/*
 * Walks the key one decoded code point at a time and throws at the first control character. An
 * empty key passes.
 */
#include "profile/check_api_key.h"

#include "errors/errors.h"
#include "text/controls.h"
#include "text/utf8.h"

namespace tovi::profile {

void checkAPIKey(std::string_view key) {
  for (std::size_t pos = 0; pos < key.size();) {
    const text::Rune rune = text::decodeRune(key, pos);
    if (text::isControl(rune.codePoint)) throw errors::Error("API key must not hold control characters");
    pos += rune.size;
  }
}

}  // namespace tovi::profile

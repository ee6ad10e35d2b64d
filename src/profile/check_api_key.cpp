#include "profile/check_api_key.h"

#include "errors/errors.h"
#include "text/utf8.h"

namespace tovi::profile {

void checkAPIKey(std::string_view key) {
  for (std::size_t pos = 0; pos < key.size();) {
    const text::Rune rune = text::decodeRune(key, pos);
    if (rune.codePoint < 0x20 || (rune.codePoint >= 0x7F && rune.codePoint <= 0x9F)) {
      throw errors::Error("API key must not hold control characters");
    }
    pos += rune.size;
  }
}

}  // namespace tovi::profile

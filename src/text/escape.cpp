/*
 * Percent-encodes query forms and path segments byte by byte with upper-case hex, so a multi-byte
 * UTF-8 character becomes one %XX per byte. The two encoders differ only in what they keep: form
 * text turns blanks into '+', while path segments keep a few extra delimiters.
 */
#include "text/escape.h"

namespace tovi::text {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

bool isAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isUnreserved(unsigned char c) { return isAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

// The high and low nibbles pick the two digits; '/' (0x2F) becomes %2F.
void appendPercent(std::string& out, unsigned char c) {
  out += '%';
  out += kUpperHex[c >> 4];
  out += kUpperHex[c & 0xF];
}

void appendFormValue(std::string& out, std::string_view value) {
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      // '+' is not unreserved, so a literal '+' becomes %2B and stays apart from an encoded blank.
      out += '+';
    } else {
      appendPercent(out, c);
    }
  }
}

bool isSegmentChar(unsigned char c) {
  switch (c) {
    // These stay literal in a segment, while '/', '?' and '#' are encoded, so a segment cannot
    // split the path or start a query.
    case '$':
    case '&':
    case '+':
    case '=':
    case ':':
    case '@': return true;
    default: return isUnreserved(c);
  }
}

}  // namespace

std::string formEncode(const std::map<std::string, std::vector<std::string>>& query) {
  std::string out;
  for (const auto& [key, values] : query) {
    for (const auto& value : values) {
      // The separator goes before every pair but the first; a key with no values writes nothing at
      // all.
      if (!out.empty()) out += '&';
      appendFormValue(out, key);
      out += '=';
      appendFormValue(out, value);
    }
  }
  return out;
}

std::string escapePathSegment(std::string_view segment) {
  // A bare "." or ".." would be taken as a step in the path, not as a name.
  if (segment == ".") return "%2E";
  if (segment == "..") return "%2E%2E";
  std::string out;
  out.reserve(segment.size());
  for (const char ch : segment) {
    const auto c = static_cast<unsigned char>(ch);
    if (isSegmentChar(c)) {
      out += ch;
    } else {
      appendPercent(out, c);
    }
  }
  return out;
}

}  // namespace tovi::text

/*
 * Quotes text by decoding it rune by rune. Invalid bytes become \xNN, a quote or backslash gets a
 * backslash, printable characters are copied as their own bytes, and all else goes to
 * appendEscaped, which picks a named escape or a fixed-width hex escape by code point range.
 */
#include "text/quote.h"

#include "text/controls.h"
#include "text/utf8.h"

namespace tovi::text {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHex(std::string& out, char32_t value, int digits) {
  // Writes exactly `digits` lower-case hex digits, high nibble first and zero-padded: 0x1B with 2
  // gives "1b".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

void appendEscaped(std::string& out, char32_t cp) {
  switch (cp) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  if (cp < 0x80 && isControl(cp)) {
    out += "\\x";
    appendHex(out, cp, 2);
  } else if (cp < 0x10000) {
    out += "\\u";
    appendHex(out, cp, 4);
  } else {
    out += "\\U";
    appendHex(out, cp, 8);
  }
}

}  // namespace

void appendQuoted(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const Rune r = decodeRune(s, i);
    // A real U+FFFD decodes with size 3, so only an invalid byte takes this branch and shows its
    // own value.
    if (r.size == 1 && r.codePoint == kReplacementChar) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(s[i]), 2);
    } else if (r.codePoint == '"' || r.codePoint == '\\') {
      out += '\\';
      out += static_cast<char>(r.codePoint);
    } else if (isPrintable(r.codePoint)) {
      // Copies the input bytes rather than encoding the code point again.
      out.append(s.substr(i, r.size));
    } else {
      appendEscaped(out, r.codePoint);
    }
    i += r.size;
  }
  out += '"';
}

std::string quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  appendQuoted(out, s);
  return out;
}

}  // namespace tovi::text

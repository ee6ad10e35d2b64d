#include "json/escape.h"

#include <array>

#include "json/byte_search.h"
#include "json/scanner.h"
#include "json/utf8.h"
#include "text/controls.h"
#include "text/utf8.h"

namespace tovi::json::escape {

namespace {

// Bytes below 0x80 that a text cannot carry as they are.
constexpr bool needsEscape(unsigned char c, Escaping escaping) {
  return c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' ||
         (c == 0x7f && escaping == Escaping::terminal);
}

// Escapes are written into a buffer and appended a piece at a time: one append per piece
// instead of one per escape and per run between them.
constexpr std::size_t pieceBytes = 1024;
// No byte taken writes more than 6 bytes ('<' as \u003c), and an escape reads at most 12.
constexpr std::size_t pieceRoom = 6 * (pieceBytes + 12);

char* writeU4(char* w, unsigned cp) {
  static constexpr char hexDigits[] = "0123456789abcdef";
  *w++ = '\\';
  *w++ = 'u';
  for (int shift = 12; shift >= 0; shift -= 4) *w++ = hexDigits[(cp >> shift) & 15];
  return w;
}

char* writeEscapedASCII(char* w, unsigned char c) {
  char e = 0;
  switch (c) {
    case '"': e = '"'; break;
    case '\\': e = '\\'; break;
    case '\n': e = 'n'; break;
    case '\r': e = 'r'; break;
    case '\t': e = 't'; break;
    default: return writeU4(w, c);
  }
  *w++ = '\\';
  *w++ = e;
  return w;
}

template <Escaping escaping>
char* writeCodePoint(char* w, char32_t cp) {
  if (cp < 0x80) {
    const auto c = static_cast<unsigned char>(cp);
    if (needsEscape(c, escaping)) return writeEscapedASCII(w, c);
    *w++ = static_cast<char>(c);
    return w;
  }
  if ((escaping == Escaping::terminal && cp < 0xa0) || cp == 0x2028 || cp == 0x2029) return writeU4(w, cp);
  return text::encodeRune(w, cp);
}

// What a byte starts: one copied as it is, an ASCII character to escape, an escape of a string
// token's body, or a character beyond ASCII to look at.
enum Class : unsigned char { copy, ascii, backslash, beyondASCII };
using Classes = std::array<Class, 256>;

constexpr Classes classesOf(bool tokenBody, utf8::Status status, Escaping escaping) {
  Classes classes{};
  for (unsigned c = 0; c < 256; ++c) {
    if (c < 0x80)
      classes[c] = needsEscape(static_cast<unsigned char>(c), escaping) ? ascii : copy;
    else if (status == utf8::Status::unchecked || c == 0xe2 || (c == 0xc2 && escaping == Escaping::terminal))
      classes[c] = beyondASCII;  // E2 leads U+2028 and U+2029, C2 the C1 controls
    else
      classes[c] = copy;
  }
  if (tokenBody) classes['\\'] = backslash;
  return classes;
}

// The bytes that escapeInto does not copy as they stand: those needsEscape tells, and with
// checked UTF-8 the lead byte of U+2028 and U+2029 (and of the C1 controls for a terminal), else
// every byte beyond ASCII.
template <utf8::Status status, Escaping escaping>
struct Stops {
  template <class Bytes>
  static constexpr auto of(Bytes b) {
    // '"' and '&', '<' and '>' differ in one bit each.
    auto escaped = ((b | 4) == '&') | ((b | 2) == '>') | (b == '\\');
    if constexpr (escaping == Escaping::terminal) escaped |= b == 0x7f;
    if constexpr (status == utf8::Status::unchecked)
      return escaped | (b < 0x20);  // compared as signed, bytes from 0x80 on are below 0x20 too
    else if constexpr (escaping == Escaping::terminal)
      // C2 and E2 differ in one bit.
      return escaped | ((b >= 0) & (b < 0x20)) | ((b | 0x20) == static_cast<signed char>(0xe2));
    else
      return escaped | ((b >= 0) & (b < 0x20)) | (b == static_cast<signed char>(0xe2));
  }
};

// Writes at w what the characters from p until limit become (an escape or a character may
// reach past limit, never past end), and returns where it stopped.
template <bool tokenBody, utf8::Status status, Escaping escaping>
const char* escapeInto(char*& w, const char* p, const char* limit, const char* end) {
  static constexpr Classes classes = classesOf(tokenBody, status, escaping);
  // Every byte taken writes at most 6, so while 16 bytes are left w has room for 96.
  while ((p = bytes::copyUntil<Stops<status, escaping>>(w, p, limit)) < limit) {
    const auto c = static_cast<unsigned char>(*p);
    switch (classes[c]) {
      case copy: break;
      case ascii:
        w = writeEscapedASCII(w, c);
        ++p;
        break;
      case backslash: w = writeCodePoint<escaping>(w, scan::decodeEscape(p, end)); break;
      case beyondASCII: {
        if (escaping == Escaping::terminal && text::isEncodedC1(p, end)) {
          w = writeU4(w, static_cast<unsigned char>(p[1]));
          p += 2;
          break;
        }
        if (utf8::isLineSeparator(p, end)) {
          w = writeU4(w, static_cast<unsigned char>(p[2]) == 0xa8 ? 0x2028 : 0x2029);
          p += 3;
          break;
        }
        // Known UTF-8: the rest of the character copies byte by byte.
        const std::size_t length = status == utf8::Status::valid ? 1 : utf8::validLength(p, end);
        if (length != 0) {
          for (const char* stop = p + length; p < stop;) *w++ = *p++;
        } else if (tokenBody) {
          // Decoding a token turns the byte into U+FFFD, which is then written as it is.
          w = text::encodeRune(w, utf8::replacement);
          ++p;
        } else {
          w = writeU4(w, utf8::replacement);
          ++p;
        }
        break;
      }
    }
  }
  return p;
}

template <bool tokenBody, utf8::Status status>
const char* escapeInto(char*& w, const char* p, const char* limit, const char* end, Escaping escaping) {
  return escaping == Escaping::terminal ? escapeInto<tokenBody, status, Escaping::terminal>(w, p, limit, end)
                                        : escapeInto<tokenBody, status, Escaping::kept>(w, p, limit, end);
}

template <bool tokenBody>
const char* escapeInto(char*& w, const char* p, const char* limit, const char* end, utf8::Status status,
                       Escaping escaping) {
  return status == utf8::Status::valid ? escapeInto<tokenBody, utf8::Status::valid>(w, p, limit, end, escaping)
                                       : escapeInto<tokenBody, utf8::Status::unchecked>(w, p, limit, end, escaping);
}

// Appends what the characters from p until limit become, a piece at a time.
template <bool tokenBody>
const char* appendEscaped(std::string& out, const char* p, const char* limit, const char* end, utf8::Status status,
                          Escaping escaping) {
  char piece[pieceRoom];
  while (p < limit) {
    char* w = piece;
    p = escapeInto<tokenBody>(w, p, limit - p > static_cast<std::ptrdiff_t>(pieceBytes) ? p + pieceBytes : limit, end,
                              status, escaping);
    out.append(piece, static_cast<std::size_t>(w - piece));
  }
  return p;
}

}  // namespace

void appendU4(std::string& out, unsigned cp) {
  char buf[6];
  out.append(buf, static_cast<std::size_t>(writeU4(buf, cp) - buf));
}

void appendText(std::string& out, std::string_view text, utf8::Status status, Escaping escaping) {
  const char* end = text.data() + text.size();
  appendEscaped<false>(out, text.data(), end, end, status, escaping);
}

char* writeText(char* w, std::string_view text, utf8::Status status, Escaping escaping) {
  const char* end = text.data() + text.size();
  escapeInto<false>(w, text.data(), end, end, status, escaping);
  return w;
}

const char* appendTokenBody(std::string& out, const char* p, const char* end, utf8::Status status, Escaping escaping,
                            std::size_t budget) {
  return appendEscaped<true>(out, p, static_cast<std::size_t>(end - p) > budget ? p + budget : end, end, status,
                             escaping);
}

char* writeTokenBody(char* w, const char* p, const char* end, utf8::Status status, Escaping escaping) {
  escapeInto<true>(w, p, end, end, status, escaping);
  return w;
}

}  // namespace tovi::json::escape

#include "text/yaml_scalar.h"

#include <array>
#include <regex>

namespace tovi::text {

namespace {

// Plain words that read back as null, a boolean, the merge key or the old value key.
constexpr std::array<std::string_view, 28> kWords = {
    "~",   "null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE", "y",   "Y",   "yes", "Yes",
    "YES", "n",    "N",    "no",   "No",   "NO",   "on",   "On",    "ON",    "off",   "Off", "OFF", "<<",  "=",
};

const std::regex& numberOrTime() {
  static const std::regex re(
      "[-+]?[0-9][0-9_]*"                                              // integer, also old octal
      "|[-+]?0x[0-9a-fA-F_]+|0o[0-7_]+|[-+]?0b[01_]+"                  // other bases
      "|[-+]?(\\.[0-9]+|[0-9][0-9_]*(\\.[0-9_]*)?)([eE][-+]?[0-9]+)?"  // float
      "|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)"
      "|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+(\\.[0-9_]*)?"                           // base 60
      "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt ]+[0-9]{1,2}:[0-9]{2}:[0-9]{2}.*)?",  // date and time
      std::regex::optimize);
  return re;
}

// Whether a byte can start a character that escapedBeyondASCII picks out.
bool mayStartEscaped(unsigned char c) { return c == 0xC2 || c == 0xE2 || c == 0xEF; }

// The byte at i, or 0 past the end.
unsigned char byteAt(std::string_view s, std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

// The characters from U+0080 on that a double-quoted scalar escapes, or 0 for a character that
// stands as it is: C1 controls and the no-break space (U+0080 to U+00A0), the byte order mark,
// the line and paragraph separators, U+FFFE and U+FFFF. `size` is the character's length.
char32_t escapedBeyondASCII(std::string_view s, std::size_t i, std::size_t& size) {
  const unsigned char lead = byteAt(s, i);
  const unsigned char second = byteAt(s, i + 1);
  const unsigned char third = byteAt(s, i + 2);
  if (lead == 0xC2 && second >= 0x80 && second <= 0xA0) {
    size = 2;
    return second;
  }
  size = 3;
  if (lead == 0xE2 && second == 0x80 && (third == 0xA8 || third == 0xA9)) return 0x2028 + (third - 0xA8);
  if (lead == 0xEF && second == 0xBB && third == 0xBF) return 0xFEFF;
  if (lead == 0xEF && second == 0xBF && (third == 0xBE || third == 0xBF)) return 0xFFFE + (third - 0xBE);
  return 0;
}

// A blank or an indicator, which a plain scalar cannot start with (a dash, a question mark
// and a colon only before a blank).
bool isIndicator(char c) {
  static constexpr auto table = [] {
    std::array<bool, 256> t{};
    for (const char i : std::string_view(" ,[]{}#&*!|>'\"%@`")) t[static_cast<unsigned char>(i)] = true;
    return t;
  }();
  return table[static_cast<unsigned char>(c)];
}

bool startsWithDocumentMarker(std::string_view s, bool isKey) {
  const std::string_view head = s.substr(0, 3);
  return (head == "---" || head == "...") && (s.size() == 3 ? !isKey : s[3] == ' ' || s[3] == '\t');
}

void appendHex(std::string& out, char kind, char32_t cp, int digits) {
  static constexpr char hexDigits[] = "0123456789abcdef";
  out += '\\';
  out += kind;
  for (int d = digits - 1; d >= 0; --d) out += hexDigits[(cp >> (4 * d)) & 0xF];
}

}  // namespace

bool yamlNeedsQuotes(std::string_view s) {
  if (s.empty()) return true;
  for (const auto w : kWords)
    if (s == w) return true;
  // Every number or time starts with a digit, a sign or a dot; skip the
  // expression for all other texts.
  const char c = s.front();
  if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return false;
  return std::regex_match(s.begin(), s.end(), numberOrTime());
}

bool yamlCanBePlain(std::string_view s, bool startsLine, bool isKey) {
  if (s.empty() || s.back() == ' ') return false;
  const char first = s.front();
  if (isIndicator(first)) return false;
  if ((first == '-' || first == '?' || first == ':') && (s.size() == 1 || s[1] == ' ')) return false;
  if (startsLine && startsWithDocumentMarker(s, isKey)) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7F) {
      if (c == ':' && (i + 1 == s.size() || s[i + 1] == ' ')) return false;
      if (c == '#' && s[i - 1] == ' ') return false;  // never the first byte, which is checked above
      continue;
    }
    if (c < 0x80) return false;  // C0 controls and DEL
    if (!mayStartEscaped(c)) continue;
    std::size_t size = 1;
    const char32_t escaped = escapedBeyondASCII(s, i, size);
    if (escaped != 0 && escaped != 0xA0) return false;  // the no-break space alone stands plainly
  }
  return true;
}

void appendYamlDoubleQuoted(std::string& out, std::string_view s) {
  out += '"';
  std::size_t run = 0;  // the characters since run go out as they are
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t size = 1;
    char32_t cp = c;
    if (c >= 0x80) {
      cp = mayStartEscaped(c) ? escapedBeyondASCII(s, i, size) : 0;
      if (cp == 0) {
        ++i;
        continue;
      }
    } else if (c >= 0x20 && c != 0x7F && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    out.append(s, run, i - run);
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default: cp < 0x100 ? appendHex(out, 'x', cp, 2) : appendHex(out, 'u', cp, 4); break;
    }
    i += size;
    run = i;
  }
  out.append(s, run);
  out += '"';
}

}  // namespace tovi::text

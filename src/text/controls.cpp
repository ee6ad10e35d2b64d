#include "text/controls.h"

#include <algorithm>

namespace tovi::text {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isC0OrDel(unsigned char c, Newlines newlines) {
  // Bytes 0x80 and above are left to the lone-byte and UTF-8 C1 checks.
  return c < 0x80 && isControl(c) && c != '\t' && (c != '\n' || newlines == Newlines::escape);
}

bool isKeptCR(const char* p, const char* end, Newlines newlines) {
  return newlines == Newlines::keepCRLF && *p == '\r' && end - p >= 2 && p[1] == '\n';
}

// A byte 80 .. 9F that no lead byte claims: 8-bit terminals read it as a C1 control.
bool isLoneC1(const char* p, const char* begin) {
  auto c = static_cast<unsigned char>(*p);
  if (c < 0x80 || c > 0x9f) return false;
  // Continuation bytes are fine when the lead before them starts a sequence long enough to hold them.
  const char* q = p;
  int back = 0;
  while (q > begin && back < 3 && (static_cast<unsigned char>(q[-1]) & 0xc0) == 0x80) --q, ++back;
  // Continuation bytes that reach back to the start of s have no lead, so the byte is lone.
  if (q == begin) return true;
  auto lead = static_cast<unsigned char>(q[-1]);
  int need = lead >= 0xf0 && lead < 0xf5 ? 3 : lead >= 0xe0 && lead < 0xf0 ? 2 : lead >= 0xc2 && lead < 0xe0 ? 1 : 0;
  // The byte belongs to the sequence only while fewer continuations precede it than the lead
  // allows. Example: in C3 A9 85, the byte 85 has back 1 and need 1, so it is lone.
  return back >= need;
}

void appendU00(std::string& out, unsigned char c) {
  const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
  out.append(esc, sizeof esc);
}

}  // namespace

void appendControlsEscaped(std::string& out, std::string_view s, Newlines newlines) {
  const char* begin = s.data();
  const char* end = begin + s.size();
  const char* run = begin;  // start of bytes not yet copied
  for (const char* p = begin; p < end; ++p) {
    auto c = static_cast<unsigned char>(*p);
    // Printable ASCII and a kept CR stay in the pending run.
    if ((c >= 0x20 && c < 0x7f) || isKeptCR(p, end, newlines)) continue;
    if (isC0OrDel(c, newlines) || isLoneC1(p, begin)) {
      out.append(run, p);
      appendU00(out, c);
      run = p + 1;
    } else if (isEncodedC1(p, end)) {
      out.append(run, p);
      appendU00(out, static_cast<unsigned char>(p[1]));
      run = ++p + 1;
    }
  }
  out.append(run, end);
}

std::size_t controlsPieceEnd(std::string_view s, std::size_t from, std::size_t size) {
  std::size_t end = from + size;
  while (end < s.size() && (static_cast<unsigned char>(s[end - 1]) >= 0x80 || s[end - 1] == '\r')) ++end;
  return std::min(end, s.size());
}

std::string escapeControls(std::string_view s, Newlines newlines) {
  std::string out;
  out.reserve(s.size());
  appendControlsEscaped(out, s, newlines);
  return out;
}

}  // namespace tovi::text

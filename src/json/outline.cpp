#include "json/outline.h"

#include <array>
#include <cstring>

#include "json/huge_pages.h"
#include "json/number_literal.h"
#include "json/scanner.h"
#include "json/utf8.h"

namespace tovi::json {

Kind SourceValue::kind() const {
  switch (*at) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't':
    case 'f': return Kind::Bool;
    case 'n': return Kind::Null;
    default: return Kind::Number;
  }
}

// Records each container's end while the scanner checks the text.
class OutlineBuilder {
 public:
  explicit OutlineBuilder(Outline& outline) : o_(outline) {}

  void open(Kind, const char*) {
    stack_.push_back(static_cast<std::uint32_t>(o_.containers_.size()));
    o_.containers_.push_back({0, 0});
  }
  void close(const char* end) {
    o_.containers_[stack_.back()] = {static_cast<std::uint32_t>(end - o_.text_.data()),
                                     static_cast<std::uint32_t>(o_.containers_.size())};
    stack_.pop_back();
  }
  void key() {}
  void scalar(Kind, const char*, const char*) {}
  void number(const char* begin, const char* end, bool exponent) {
    // Only an exponent or some 309 digits can leave the range: the scan tells the first.
    if ((exponent || end - begin >= 300) &&
        isBeyondDoubleLiteral(std::string_view(begin, static_cast<std::size_t>(end - begin))))
      o_.beyondDouble_ = true;
  }
  void string(const char*, const char*, bool) {}

 private:
  Outline& o_;
  std::vector<std::uint32_t> stack_;
};

namespace {

const char* skipSpace(const char* p) {
  while (scan::isSpace(*p)) ++p;
  return p;
}

// The bytes that end a scalar of a checked text, looked up rather than compared one by one.
constexpr std::array<bool, 256> scalarEnds = [] {
  std::array<bool, 256> ends{};
  for (const char c : {',', ']', '}', ' ', '\t', '\n', '\r'}) ends[static_cast<unsigned char>(c)] = true;
  return ends;
}();

const char* scalarEnd(const char* p) {
  while (!scalarEnds[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// The string token at p (its opening quote) of a checked text ends past the returned byte.
const char* stringTokenEnd(const char* p, const char* end) {
  for (const char* q = p + 1;; ++q) {
    // Names and most texts are short: a plain loop meets their quote before memchr gets going.
    const char* near = end - q > 16 ? q + 16 : end;
    while (q < near && *q != '"') ++q;
    if (q == near) q = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end - q)));
    // The quote closes the token unless an odd number of backslashes escapes it.
    const char* b = q;
    while (b[-1] == '\\') --b;
    if ((q - b) % 2 == 0) return q + 1;
  }
}

}  // namespace

void appendDecoded(std::string& out, std::string_view token) {
  const std::string_view body = token.substr(1, token.size() - 2);
  const std::size_t at = out.size();
  out.resize(at + scan::maxDecodedSize(body.size()));
  char* w = out.data() + at;
  scan::decodeSome(body.data(), body.data() + body.size(), w, out.data() + out.size());
  out.resize(static_cast<std::size_t>(w - out.data()));
}

void forEachDecodedPiece(std::string_view token, const std::function<void(std::string_view)>& piece) {
  std::string_view body = token.substr(1, token.size() - 2);
  if (Outline::isPlainString(body)) {
    constexpr std::size_t plainPiece = std::size_t{1} << 20;
    while (body.size() > plainPiece) {
      std::size_t cut = plainPiece;
      while ((static_cast<unsigned char>(body[cut]) & 0xc0) == 0x80) --cut;  // before a character's first byte
      piece(body.substr(0, cut));
      body.remove_prefix(cut);
    }
    if (!body.empty()) piece(body);
    return;
  }
  char decoded[16 * 1024];
  const char* close = body.data() + body.size();
  for (const char* r = body.data(); r < close;) {
    char* w = decoded;
    r = scan::decodeSome(r, close, w, decoded + sizeof decoded);
    piece(std::string_view(decoded, static_cast<std::size_t>(w - decoded)));
  }
}

Outline Outline::read(std::string_view text) {
  Outline o;
  o.text_ = text;
  // Room for a container every 32 bytes, reserved but untouched: answers hold far fewer, and
  // the outline is not copied while it grows.
  o.containers_.reserve(hugePageRoom((text.size() / 32 + 1) * sizeof(Container)) / sizeof(Container));
  preferHugePages(o.containers_.data(), o.containers_.capacity() * sizeof(Container));
  OutlineBuilder builder(o);
  scan::Scanner<OutlineBuilder> scanner(text, builder);
  scanner.run();
  if (scanner.stringsAreUTF8()) o.stringBytes_ = utf8::Status::valid;
  // A lone scalar may end the text: its end is found without reading past it.
  const char* at = text.data();
  while (scan::isSpace(*at)) ++at;
  const char* end = text.data() + text.size();
  while (end > at && scan::isSpace(end[-1])) --end;
  o.root_ = {at, end, 0};
  return o;
}

Outline::Cursor Outline::children(const SourceValue& v) const {
  Cursor c;
  c.outline_ = this;
  const Kind kind = v.kind();
  if (kind != Kind::Object && kind != Kind::Array) return c;
  c.p_ = v.at + 1;
  c.object_ = kind == Kind::Object;
  c.nextContainer_ = v.container + 1;
  return c;
}

bool Outline::Cursor::next(std::string_view& key, SourceValue& value) {
  if (p_ == nullptr) return false;
  p_ = skipSpace(p_);
  if (*p_ == ',') p_ = skipSpace(p_ + 1);
  if (*p_ == '}' || *p_ == ']') {
    p_ = nullptr;
    return false;
  }
  if (object_) {
    const char* keyEnd = stringTokenEnd(p_, outline_->text_.data() + outline_->text_.size());
    key = std::string_view(p_, static_cast<std::size_t>(keyEnd - p_));
    p_ = skipSpace(skipSpace(keyEnd) + 1);  // past the colon
  }
  value.at = p_;
  if (*p_ == '{' || *p_ == '[') {
    const Container& c = outline_->containers_[nextContainer_];
    value.container = nextContainer_;
    value.end = outline_->text_.data() + c.end;
    nextContainer_ = c.next;
  } else {
    value.container = 0;
    value.end = *p_ == '"' ? stringTokenEnd(p_, outline_->text_.data() + outline_->text_.size()) : scalarEnd(p_);
  }
  p_ = value.end;
  return true;
}

bool Outline::isPlainString(std::string_view body, utf8::Status status) {
  if (status == utf8::Status::valid) return std::memchr(body.data(), '\\', body.size()) == nullptr;
  const char* p = body.data();
  const char* end = p + body.size();
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\\') return false;
    if (c < 0x80) {
      ++p;
      continue;
    }
    const std::size_t n = utf8::validLength(p, end);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

}  // namespace tovi::json

// The reader: one pass over the text with an explicit stack, so deep nesting cannot overflow the call stack.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "json/error.h"
#include "json/huge_pages.h"
#include "json/utf8.h"
#include "json/value.h"

namespace tovi::json {

namespace {

constexpr std::size_t maxDepth = 10000;
// A node keeps its source length in 29 bits.
constexpr std::size_t maxText = std::size_t{1} << 29;

// Bump allocation for strings whose decoded text differs from their source.
class StringArena {
 public:
  char* allocate(std::size_t n) {
    if (n > left_) {
      std::size_t size = std::max<std::size_t>(n, 64 * 1024);
      blocks_.push_back(std::make_unique<char[]>(size));
      next_ = blocks_.back().get();
      left_ = size;
    }
    char* at = next_;
    next_ += n;
    left_ -= n;
    return at;
  }
  // Gives back the unused end of the last allocation.
  void shrinkLast(std::size_t unused) {
    next_ -= unused;
    left_ += unused;
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// Go-like rendering of the offending byte: 'x', '\n', '\x01', '"', '\''.
std::string quoteChar(unsigned char c) {
  switch (c) {
    case '\'': return "'\\''";
    case '\a': return "'\\a'";
    case '\b': return "'\\b'";
    case '\f': return "'\\f'";
    case '\n': return "'\\n'";
    case '\r': return "'\\r'";
    case '\t': return "'\\t'";
    case '\v': return "'\\v'";
    case '\\': return "'\\\\'";
    default: break;
  }
  static const char hex[] = "0123456789abcdef";
  if (c < 0x20 || c == 0x7f) return std::string("'\\x") + hex[c >> 4] + hex[c & 15] + "'";
  if (c < 0x80) return std::string("'") + static_cast<char>(c) + "'";
  // A byte above ASCII reads as the Latin-1 character of that number.
  if (c < 0xa0 || c == 0xad) return std::string("'\\u00") + hex[c >> 4] + hex[c & 15] + "'";
  std::string s = "'";
  utf8::append(s, c);
  return s + "'";
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every value but the first follows one of , : [ { so their count bounds the tree's size;
// reserving it up front spares copying the tree while it grows.
std::size_t maxNodes(std::string_view text) {
  std::size_t n = 1;
  for (char c : text) n += (c == ',') | (c == ':') | (c == '[') | (c == '{');
  return n;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

struct Document::Storage {
  std::string owned;      // the text, unless the caller keeps it
  std::string_view text;
  std::vector<Value> nodes;
  StringArena strings;
};

Document::Document(std::unique_ptr<Storage> storage) : storage_(std::move(storage)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;
const Value& Document::root() const { return storage_->nodes.front(); }
std::string_view Document::text() const { return storage_->text; }

class Parser {
 public:
  Parser(std::string owned, std::string_view text) : s_(std::make_unique<Document::Storage>()) {
    s_->owned = std::move(owned);
    s_->text = s_->owned.empty() ? text : s_->owned;
    begin_ = p_ = s_->text.data();
    end_ = begin_ + s_->text.size();
    s_->nodes.reserve(maxNodes(s_->text));
    preferHugePages(s_->nodes.data(), s_->nodes.capacity() * sizeof(Value));
  }

  Document run();

 private:
  enum class State { Value, AfterValue, Key };

  [[noreturn]] void fail(const std::string& what) const {
    if (p_ >= end_) throw SyntaxError("unexpected end of JSON input", end_ - begin_);
    throw SyntaxError("invalid character " + quoteChar(static_cast<unsigned char>(*p_)) + " " + what, p_ - begin_);
  }
  [[noreturn]] void failEnd() const { throw SyntaxError("unexpected end of JSON input", end_ - begin_); }

  void skipSpace() {
    while (p_ < end_ && isSpace(*p_)) ++p_;
  }
  Value& push(Kind kind) {
    if (!stack_.empty()) {
      Value& parent = s_->nodes[stack_.back()];
      if (parent.kind() == Kind::Array) ++parent.count_;
    }
    return s_->nodes.emplace_back(Value(kind, p_));
  }
  void open(Kind kind) {
    if (stack_.size() >= maxDepth) throw SyntaxError("exceeded max depth", p_ - begin_);
    push(kind);
    stack_.push_back(static_cast<std::uint32_t>(s_->nodes.size() - 1));
    ++p_;
  }
  void close() {
    ++p_;
    Value& v = s_->nodes[stack_.back()];
    v.rawLen_ = static_cast<std::uint32_t>(p_ - v.raw_);
    v.extent_ = static_cast<std::uint32_t>(s_->nodes.size() - stack_.back());
    stack_.pop_back();
  }
  void literal(Kind kind, const char* word);
  void number();
  void string();
  const char* scanEscapedString(const char* from);
  void decodeString(Value& v, const char* body, const char* close);

  std::unique_ptr<Document::Storage> s_;
  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<std::uint32_t> stack_;
};

Document Parser::run() {
  if (s_->text.size() >= maxText) throw SyntaxError("JSON text too large", 0);
  State state = State::Value;
  skipSpace();
  for (;;) {
    switch (state) {
      case State::Value:
        if (p_ >= end_) failEnd();
        switch (*p_) {
          case '{':
            open(Kind::Object);
            skipSpace();
            if (p_ < end_ && *p_ == '}') {
              close();
              state = State::AfterValue;
            } else {
              state = State::Key;
            }
            continue;
          case '[':
            open(Kind::Array);
            skipSpace();
            if (p_ < end_ && *p_ == ']') {
              close();
              state = State::AfterValue;
            }
            continue;
          case '"': string(); break;
          case 't': literal(Kind::Bool, "true"); break;
          case 'f': literal(Kind::Bool, "false"); break;
          case 'n': literal(Kind::Null, "null"); break;
          default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) {
              number();
              break;
            }
            fail("looking for beginning of value");
        }
        state = State::AfterValue;
        continue;

      case State::AfterValue: {
        skipSpace();
        if (stack_.empty()) {
          if (p_ < end_) fail("after top-level value");
          return Document(std::move(s_));
        }
        if (p_ >= end_) failEnd();
        bool inObject = s_->nodes[stack_.back()].kind() == Kind::Object;
        char closer = inObject ? '}' : ']';
        if (*p_ == ',') {
          ++p_;
          skipSpace();
          state = inObject ? State::Key : State::Value;
        } else if (*p_ == closer) {
          close();
        } else {
          fail(inObject ? "after object key:value pair" : "after array element");
        }
        continue;
      }

      case State::Key:
        if (p_ >= end_) failEnd();
        if (*p_ != '"') fail("looking for beginning of object key string");
        ++s_->nodes[stack_.back()].count_;
        string();
        skipSpace();
        if (p_ >= end_) failEnd();
        if (*p_ != ':') fail("after object key");
        ++p_;
        skipSpace();
        state = State::Value;
        continue;
    }
  }
}

void Parser::literal(Kind kind, const char* word) {
  push(kind);
  const char* start = p_;
  ++p_;
  for (const char* w = word + 1; *w != '\0'; ++w, ++p_) {
    if (p_ >= end_) failEnd();
    if (*p_ != *w) fail(std::string("in literal ") + word + " (expecting '" + *w + "')");
  }
  s_->nodes.back().rawLen_ = static_cast<std::uint32_t>(p_ - start);
}

void Parser::number() {
  Value& v = push(Kind::Number);
  auto digit = [this] { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; };
  auto digits = [&] {
    while (digit()) ++p_;
  };
  const char* start = p_;
  if (*p_ == '-') {
    ++p_;
    if (!digit()) fail("in numeric literal");
  }
  if (*p_ == '0')
    ++p_;
  else
    digits();
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    if (!digit()) fail("after decimal point in numeric literal");
    digits();
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (!digit()) fail("in exponent of numeric literal");
    digits();
  }
  v.rawLen_ = static_cast<std::uint32_t>(p_ - start);
}

void Parser::string() {
  Value& v = push(Kind::String);
  const char* body = ++p_;
  // Fast path: plain ASCII and valid UTF-8 need no copy.
  const char* q = body;
  for (;;) {
    while (q < end_ && static_cast<unsigned char>(*q) >= 0x20 && *q != '"' && *q != '\\' &&
           static_cast<unsigned char>(*q) < 0x80)
      ++q;
    if (q < end_ && static_cast<unsigned char>(*q) >= 0x80) {
      std::size_t n = utf8::validLength(q, end_);
      if (n == 0) break;
      q += n;
      continue;
    }
    break;
  }
  if (q < end_ && *q == '"') {
    v.str_ = body;
    v.extent_ = static_cast<std::uint32_t>(q - body);
    p_ = q + 1;
  } else {
    const char* close = scanEscapedString(q);
    decodeString(v, body, close);
    p_ = close + 1;
  }
  v.rawLen_ = static_cast<std::uint32_t>(p_ - v.raw_);
}

// Checks the rest of a string from `from` and returns its closing quote.
const char* Parser::scanEscapedString(const char* from) {
  p_ = from;
  for (;;) {
    if (p_ >= end_) failEnd();
    unsigned char c = static_cast<unsigned char>(*p_);
    if (c == '"') return p_;
    if (c < 0x20) fail("in string literal");
    if (c != '\\') {
      ++p_;
      continue;
    }
    ++p_;
    if (p_ >= end_) failEnd();
    switch (*p_) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
        ++p_;
        break;
      case 'u':
        ++p_;
        for (int i = 0; i < 4; ++i, ++p_) {
          if (p_ >= end_) failEnd();
          if (hexValue(*p_) < 0) fail("in \\u hexadecimal character escape");
        }
        break;
      default:
        fail("in string escape code");
    }
  }
}

void Parser::decodeString(Value& v, const char* body, const char* close) {
  // Every source byte yields at most three bytes (an invalid byte becomes U+FFFD).
  std::size_t capacity = static_cast<std::size_t>(close - body) * 3;
  char* out = s_->strings.allocate(capacity);
  char* w = out;
  auto hex4 = [](const char* at) {
    return (hexValue(at[0]) << 12) | (hexValue(at[1]) << 8) | (hexValue(at[2]) << 4) | hexValue(at[3]);
  };
  for (const char* r = body; r < close;) {
    unsigned char c = static_cast<unsigned char>(*r);
    if (c == '\\') {
      char e = r[1];
      r += 2;
      switch (e) {
        case 'b': *w++ = '\b'; break;
        case 'f': *w++ = '\f'; break;
        case 'n': *w++ = '\n'; break;
        case 'r': *w++ = '\r'; break;
        case 't': *w++ = '\t'; break;
        case 'u': {
          char32_t cp = static_cast<char32_t>(hex4(r));
          r += 4;
          if (cp >= 0xd800 && cp < 0xe000) {
            char32_t low = 0;
            if (cp < 0xdc00 && close - r >= 6 && r[0] == '\\' && r[1] == 'u') low = static_cast<char32_t>(hex4(r + 2));
            if (low >= 0xdc00 && low < 0xe000) {
              cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
              r += 6;
            } else {
              cp = utf8::replacement;
            }
          }
          w = utf8::write(w, cp);
          break;
        }
        default: *w++ = e; break;  // '"', '\\', '/'
      }
    } else if (c < 0x80) {
      *w++ = static_cast<char>(c);
      ++r;
    } else if (std::size_t n = utf8::validLength(r, close)) {
      std::memcpy(w, r, n);
      w += n;
      r += n;
    } else {
      w = utf8::write(w, utf8::replacement);
      ++r;
    }
  }
  s_->strings.shrinkLast(capacity - static_cast<std::size_t>(w - out));
  v.str_ = out;
  v.extent_ = static_cast<std::uint32_t>(w - out);
}

Document parse(std::string text) { return Parser(std::move(text), {}).run(); }

Document parseView(std::string_view text) { return Parser({}, text).run(); }

}  // namespace tovi::json

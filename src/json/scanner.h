// The grammar of the reader, shared by the tree and the outline: one pass over the text with an
// explicit stack, so deep nesting cannot overflow the call stack. Internal to the json module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/byte_search.h"
#include "json/error.h"
#include "json/utf8.h"
#include "json/value.h"

namespace tovi::json::scan {

inline constexpr std::size_t maxDepth = 10000;
// A node keeps its source length in 29 bits.
inline constexpr std::size_t maxText = std::size_t{1} << 29;

std::string quoteChar(unsigned char c);
int hexValue(char c);

// Decodes the body of a string token (between its quotes) from r towards close into w, whole
// escapes and characters at a time, while at least 4 bytes of room are left before wEnd:
// escapes decoded, surrogate pairs joined, a lone surrogate and every byte that is not UTF-8
// as U+FFFD. Returns where it stopped; w is moved past what it wrote.
const char* decodeSome(const char* r, const char* close, char*& w, const char* wEnd);
// Decodes the escape at r (its backslash) in a string body of a checked text that ends at close,
// as decodeSome does, and moves r past it.
char32_t decodeEscape(const char*& r, const char* close);
// Room that decodeSome needs to decode a body whole: every source byte yields at most three bytes.
inline std::size_t maxDecodedSize(std::size_t bodySize) { return bodySize * 3 + 1; }

// Most bytes asked about are not white space: one comparison tells them.
inline bool isSpace(char c) {
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

// Checks that text is one JSON value surrounded by optional white space and reports what it
// holds to the builder, which provides:
//   open(Kind, const char* at)      a container starts at its bracket
//   close(const char* end)          the innermost open container ends before end
//   key()                           a member of the innermost object begins
//   scalar(Kind, const char* begin, const char* end)   true, false or null
//   number(const char* begin, const char* end, bool exponent)   a number, and whether it has an
//                                   exponent
//   string(const char* open, const char* close, bool plain)   a string token from its quote
//                                   to its closing quote; plain when it holds neither escapes
//                                   nor bytes that are not UTF-8
// Throws SyntaxError with the reader's messages.
template <class Builder>
class Scanner {
 public:
  Scanner(std::string_view text, Builder& builder)
      : builder_(builder), begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // After run: whether every string (names too) is UTF-8 as it stands in the text.
  bool stringsAreUTF8() const { return stringsUTF8_; }

  void run() {
    if (static_cast<std::size_t>(end_ - begin_) >= maxText) throw SyntaxError("JSON text too large", 0);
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
          if (objects_.empty()) {
            if (p_ < end_) fail("after top-level value");
            return;
          }
          if (p_ >= end_) failEnd();
          const bool inObject = objects_.back() != 0;
          const char closer = inObject ? '}' : ']';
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
          builder_.key();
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

 private:
  enum class State { Value, AfterValue, Key };

  [[noreturn]] void fail(const std::string& what) const {
    if (p_ >= end_) failEnd();
    throw SyntaxError("invalid character " + quoteChar(static_cast<unsigned char>(*p_)) + " " + what, p_ - begin_);
  }
  [[noreturn]] void failEnd() const { throw SyntaxError("unexpected end of JSON input", end_ - begin_); }

  void skipSpace() {
    const char* q = p_;
    while (q < end_ && isSpace(*q)) ++q;
    p_ = q;
  }
  void open(Kind kind) {
    if (objects_.size() >= maxDepth) throw SyntaxError("exceeded max depth", p_ - begin_);
    builder_.open(kind, p_);
    objects_.push_back(kind == Kind::Object);
    ++p_;
  }
  void close() {
    ++p_;
    builder_.close(p_);
    objects_.pop_back();
  }

  void literal(Kind kind, const char* word) {
    const char* start = p_;
    ++p_;
    for (const char* w = word + 1; *w != '\0'; ++w, ++p_) {
      if (p_ >= end_) failEnd();
      if (*p_ != *w) fail(std::string("in literal ") + word + " (expecting '" + *w + "')");
    }
    builder_.scalar(kind, start, p_);
  }

  // Steps on a local pointer: p_ is kept where the number starts until it ends or fails.
  void number() {
    const char* const start = p_;
    const char* q = p_;
    auto digitAt = [&] { return q < end_ && static_cast<unsigned char>(*q - '0') <= 9; };
    auto digits = [&] { q = bytes::find<bytes::NonDigits>(q, end_); };
    auto failAt = [&](const char* what) {
      p_ = q;
      fail(what);
    };
    if (*q == '-') {
      ++q;
      if (!digitAt()) failAt("in numeric literal");
    }
    if (*q == '0')
      ++q;
    else
      digits();
    if (q < end_ && *q == '.') {
      ++q;
      if (!digitAt()) failAt("after decimal point in numeric literal");
      digits();
    }
    const bool exponent = q < end_ && (*q | 0x20) == 'e';  // 'e' or 'E'
    if (exponent) {
      ++q;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      if (!digitAt()) failAt("in exponent of numeric literal");
      digits();
    }
    p_ = q;
    builder_.number(start, q, exponent);
  }

  void string() {
    const char* open = p_;
    const char* q = open + 1;
    bool plain = true;  // neither escapes nor bytes that are not UTF-8
    for (;;) {
      // Runs between stops are short in names and words: a byte at a time, well predicted, meets
      // their end sooner than a block's compare and the steps that depend on it. Longer runs go
      // on by blocks.
      const char* near = end_ - q > bytes::blockSize ? q + bytes::blockSize : end_;
      while (q < near && !bytes::in<bytes::StringStops>(*q)) ++q;
      if (q == near) q = bytes::find<bytes::StringStops>(q, end_);
      if (q >= end_) failEnd();
      const auto c = static_cast<unsigned char>(*q);
      if (c == '"') {
        builder_.string(open, q, plain);
        p_ = q + 1;
        return;
      }
      if (c == '\\') {
        plain = false;
        p_ = q;
        escape();
        q = p_;
      } else if (c < 0x20) {
        p_ = q;
        fail("in string literal");
      } else if (end_ - q >= bytes::blockSize && q - begin_ >= 3) {
        q = wordsBeyondASCII(q, plain);
      } else {
        // Characters beyond ASCII come in words: checked one after another before searching on.
        do {
          const std::size_t n = utf8::validLength(q, end_);
          if (n == 0) plain = stringsUTF8_ = false;
          q += n != 0 ? n : 1;
        } while (q < end_ && static_cast<unsigned char>(*q) >= 0x80);
      }
    }
  }

  // Text beyond ASCII from q (a character's first byte, with 16 bytes and 3 before it in the
  // text) goes on by blocks, each checked as UTF-8 whole, so that no branch waits on the length
  // of each character; stops only at a quote, an escape or a control character. Returns the
  // stop, or the first byte of a character when fewer than 16 bytes are left.
  const char* wordsBeyondASCII(const char* q, bool& plain) {
    for (; end_ - q >= bytes::blockSize; q += bytes::blockSize) {
      const bytes::Block b = bytes::load(q);
      const bytes::Block stops = ((b >= 0) & (b < 0x20)) | (b == '"') | (b == '\\');
      const bytes::Block errors = bytes::utf8Errors(q);
      if (bytes::anyMarked(stops)) {
        const std::ptrdiff_t at = bytes::firstMarked(bytes::halvesOf(stops));
        // A character cut off by the stop is an error at the stop.
        if (bytes::anyMarked(errors & bytes::upTo(at))) plain = stringsUTF8_ = false;
        return q + at;
      }
      if (bytes::anyMarked(errors)) plain = stringsUTF8_ = false;
    }
    // The bytes left go one by one from the first byte of the last block's last character, which
    // the block may have cut (its rest, or what stands in its place, is not checked yet).
    int back = 1;
    while (back <= 3 && (static_cast<unsigned char>(q[-back]) & 0xc0) == 0x80) ++back;
    return back <= 3 && static_cast<unsigned char>(q[-back]) >= 0xc0 ? q - back : q;
  }

  // Checks the escape at p_ (its backslash) and moves past it.
  void escape() {
    ++p_;
    if (p_ >= end_) failEnd();
    switch (*p_) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't': ++p_; return;
      case 'u':
        ++p_;
        for (int i = 0; i < 4; ++i, ++p_) {
          if (p_ >= end_) failEnd();
          if (hexValue(*p_) < 0) fail("in \\u hexadecimal character escape");
        }
        return;
      default: fail("in string escape code");
    }
  }

  Builder& builder_;
  bool stringsUTF8_ = true;
  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<char> objects_;  // per open container: whether it is an object (a byte reads faster than a bit)
};

}  // namespace tovi::json::scan

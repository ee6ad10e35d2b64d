// A checked JSON text with the ends of its containers: what a walk over the text itself needs
// to step over a value without reading it twice, a few bytes per container instead of a tree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json/utf8.h"
#include "json/value.h"

namespace tovi::json {

// One value of an outlined text, by its place in the text.
struct SourceValue {
  const char* at = nullptr;     // its first byte
  const char* end = nullptr;    // past its last byte
  std::uint32_t container = 0;  // an object's or array's index in the outline

  Kind kind() const;
  std::string_view text() const { return {at, static_cast<std::size_t>(end - at)}; }
};

class Outline {
 public:
  // Checks the text exactly as parse does (the same SyntaxError for the same text); the text
  // must outlive the outline.
  static Outline read(std::string_view text);

  SourceValue root() const { return root_; }
  // Whether a number beyond the range of double other than an integer literal occurs.
  bool holdsNumberBeyondDouble() const { return beyondDouble_; }
  // Status::valid when every string token (names too) is UTF-8 as it stands in the text.
  utf8::Status stringBytes() const { return stringBytes_; }

  // Steps through the members (key and value) of an object or the items of an array, in the
  // order of the text.
  class Cursor {
   public:
    Cursor() = default;
    // False after the last one; key is left alone for an array's items.
    bool next(std::string_view& key, SourceValue& value);

   private:
    friend class Outline;
    const Outline* outline_ = nullptr;
    const char* p_ = nullptr;
    bool object_ = false;
    std::uint32_t nextContainer_ = 0;
  };
  // The cursor over a container's children; one that yields nothing for a scalar.
  Cursor children(const SourceValue& container) const;

  // Whether a string token's body (its text between the quotes) is its decoded text: no
  // escapes, valid UTF-8 (known to be with Status::valid).
  static bool isPlainString(std::string_view body, utf8::Status status = utf8::Status::unchecked);

 private:
  friend class OutlineBuilder;
  struct Container {
    std::uint32_t end;   // offset past the closing bracket
    std::uint32_t next;  // index of the first container after this one's subtree
  };
  std::string_view text_;
  std::vector<Container> containers_;
  SourceValue root_;
  bool beyondDouble_ = false;
  utf8::Status stringBytes_ = utf8::Status::unchecked;
};

// Appends the decoded text of a string token of a checked text (quotes included).
void appendDecoded(std::string& out, std::string_view token);

// The decoded text of a string token of a checked text: its body where that is the text
// (no copy), else decoded into scratch.
inline std::string_view decodedText(std::string_view token, std::string& scratch,
                                    utf8::Status status = utf8::Status::unchecked) {
  const std::string_view body = token.substr(1, token.size() - 2);
  if (Outline::isPlainString(body, status)) return body;
  scratch.clear();
  appendDecoded(scratch, token);
  return scratch;
}

// Calls piece(text) with the decoded text of a string token of a checked text, in pieces cut
// between characters, so that a long text is never held decoded whole.
void forEachDecodedPiece(std::string_view token, const std::function<void(std::string_view)>& piece);

}  // namespace tovi::json

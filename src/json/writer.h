// Writing JSON text: compact or indented by two blanks, with the escaping and number forms the program prints.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json/escape.h"
#include "json/utf8.h"

namespace tovi::json {

class Value;

// Appends JSON text to a string. Indent 0 writes compact text; indent n puts every
// item and member on its own line, n blanks per level, with empty {} and [] kept on one line.
// Texts are escaped as `escaping` says; bytes that are not UTF-8 become \ufffd.
class Writer {
 public:
  // Takes the text built so far, writes it out and clears it; the writer calls it whenever the
  // text passes its block size (blockSize unless given), so that a large document goes out in
  // blocks, never held whole.
  using Drain = std::function<void(std::string&)>;
  static constexpr std::size_t blockSize = 1 << 20;

  explicit Writer(std::string& out, int indent = 0, Drain drain = {}, std::size_t blockBytes = blockSize,
                  Escaping escaping = Escaping::kept)
      : out_(out), indent_(indent), drain_(std::move(drain)), blockBytes_(blockBytes), escaping_(escaping) {}

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The next member's name; its value follows with one of the calls below. Status::valid
  // vouches that the name is UTF-8.
  void key(std::string_view name, utf8::Status status = utf8::Status::unchecked);

  void null();
  void boolean(bool b);
  void integer(std::int64_t n);
  void unsignedInteger(std::uint64_t n);
  void number(double x);  // as formatFloatJSON writes it
  void string(std::string_view text);
  // A number literal known to be valid JSON, as it stands.
  void numberLiteral(std::string_view literal);
  // A string token of valid JSON (quotes included), written as string() writes its decoded
  // text, without holding that text whole; Status::valid where the token's bytes are UTF-8.
  void stringToken(std::string_view token, utf8::Status status = utf8::Status::unchecked);

  // A parsed value as it stands in its source (member order, duplicates, number literals and
  // string escapes kept), re-indented to this writer's mode.
  void value(const Value& v);
  // The same for JSON text known to be valid (a Value's raw text or a kept Raw member).
  void rawValue(std::string_view json);

  // Room for n more bytes of output, so that a large text is built without copying.
  void reserve(std::size_t n);

  // The items of an open array written by other writers, one after another (on other threads):
  // each takes up the array with continueArray at depth(), and splice hands their texts on in
  // order, the bytes the same as this writer's own.
  std::size_t depth() const { return levels_.size(); }
  // On a fresh writer: within an array open at depth (itself counted) in another writer's text,
  // after one of its items when afterItem.
  void continueArray(std::size_t depth, bool afterItem);
  // Items of the innermost open array written by a writer that took it up: after the text built
  // so far, handed to the drain (which clears it) or appended.
  void splice(std::string& items);

  std::string& out() { return out_; }
  int indent() const { return indent_; }
  Escaping escaping() const { return escaping_; }

 private:
  struct Level {
    bool object;
    bool empty;
  };
  // What goes before a value: a comma after an earlier item, then the line break and indent.
  std::string_view separator();
  void beforeValue();
  // A line break (after a comma) and the indent of depth, or nothing where they were too long
  // to give and have been appended already.
  std::string_view lineBreak(std::size_t depth, bool comma);
  void open(char bracket, bool object);
  void close(char bracket);
  void rawString(std::string_view token);

  // Room on the stack for a short name or text with what goes before and after it.
  static constexpr std::size_t shortPiece = 1024;

  std::string& out_;
  int indent_;
  Drain drain_;
  std::size_t blockBytes_;
  Escaping escaping_;
  bool afterKey_ = false;
  std::vector<Level> levels_;
};

}  // namespace tovi::json

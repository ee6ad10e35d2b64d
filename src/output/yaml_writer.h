// Writing one YAML document in block style, two blanks a level, in one pass and handed out in blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "json/writer.h"

namespace tovi::output {

// Appends the document's text to a string as its nodes are given, in the layout the program has
// always printed: a mapping's keys at its column, each followed by ":" and its value (a
// non-empty collection on the next lines, two blanks further in), a sequence's items as "- "
// and the item (a mapping's first key on the dash's line, a sequence under it on the next
// lines), empty collections as {} and [], a key longer than a reader takes (1,024 bytes, or
// 1,024 characters as written) as "? key" with ": value" on the line after. Texts stand plain
// where YAML reads them back as the same text, double-quoted otherwise (text/yaml_scalar.h).
class YamlWriter {
 public:
  // The drain takes the text built so far whenever it passes blockBytes (json::Writer's).
  explicit YamlWriter(std::string& out, json::Writer::Drain drain = {},
                      std::size_t blockBytes = json::Writer::blockSize)
      : out_(out), drain_(std::move(drain)), blockBytes_(blockBytes) {}

  // A mapping or a sequence; an empty one is written at once, and still ended.
  void beginMap(bool empty);
  void endMap();
  void beginSeq(bool empty);
  void endSeq();
  // The next member's name (UTF-8); its value follows.
  void key(std::string_view name);
  // A text (UTF-8).
  void text(std::string_view s);
  // A JSON number literal in its shortest form through double (1234567 as 1.234567e+06), or
  // as it stands when a double would change its integer; not one beyond the range of double.
  void number(std::string_view literal);
  // true, false or null.
  void plain(std::string_view token);
  // After the last node: the document's closing newline.
  void end();

  // The items of the innermost open sequence written by other writers (on other threads): each
  // takes it up with continueSeq(seqPlace(), …), and splice hands their texts on in order, the
  // bytes the same as this writer's own.
  struct SeqPlace {
    std::size_t column;
    bool firstOnLine;
  };
  SeqPlace seqPlace() const;
  // On a fresh writer: within a sequence at place, after one of its items when afterItem.
  void continueSeq(const SeqPlace& place, bool afterItem);
  // Items of the innermost open sequence written by a writer that took it up: after the text
  // built so far, handed to the drain (which clears it) or appended.
  void splice(std::string& items);

 private:
  // What the next node follows: nothing (the document's start), a sequence's dash, a key
  // on its line, or a long key's ":" line.
  enum class Slot { top, item, key, longKey };
  struct Level {
    bool map;
    bool empty;
    bool firstOnLine;  // the first entry goes where the node starts, after "- " or ": "
    bool first;
    std::size_t column;
  };
  void begin(bool map, bool empty);
  // An item of a sequence starts with its dash on a line of its own or on its parent's.
  void beforeNode();
  // The line break and indent before an entry of the innermost collection, where it needs one.
  void startEntry();
  void scalar(std::string_view s, bool isText);
  void appendScalar(std::string_view s, bool startOfLine);
  void drainFull();

  std::string& out_;
  json::Writer::Drain drain_;
  std::size_t blockBytes_;
  Slot slot_ = Slot::top;
  std::vector<Level> levels_;
  std::string keyText_;  // a key as written, measured before it goes out
};

}  // namespace tovi::output

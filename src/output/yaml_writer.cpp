#include "output/yaml_writer.h"

#include "json/number_literal.h"
#include "text/number.h"
#include "text/utf8.h"
#include "text/yaml_scalar.h"

namespace tovi::output {

namespace {

// The longest key that readers take on its own line before its ":", in characters as written
// (quotes and escapes counted); the writer of old also gave every key of more bytes the long form.
constexpr std::size_t kSimpleKeyLimit = 1024;

}  // namespace

void YamlWriter::beginMap(bool empty) { begin(true, empty); }
void YamlWriter::beginSeq(bool empty) { begin(false, empty); }

void YamlWriter::begin(bool map, bool empty) {
  if (empty) {
    scalar(map ? "{}" : "[]", false);
    levels_.push_back({map, true, false, true, 0});
    return;
  }
  beforeNode();
  const std::size_t parentColumn = levels_.empty() ? 0 : levels_.back().column;
  // A mapping in a sequence and anything after a long key's ":" start on that line; a
  // sequence in a sequence and a key's collection start on the next.
  bool firstOnLine = slot_ == Slot::top || slot_ == Slot::longKey || (map && slot_ == Slot::item);
  if (firstOnLine && slot_ != Slot::top) out_ += ' ';
  levels_.push_back({map, false, firstOnLine, true, slot_ == Slot::top ? 0 : parentColumn + 2});
}

void YamlWriter::endMap() { levels_.pop_back(); }
void YamlWriter::endSeq() { levels_.pop_back(); }

void YamlWriter::startEntry() {
  Level& level = levels_.back();
  if (!(level.first && level.firstOnLine)) {
    out_ += '\n';
    out_.append(level.column, ' ');
  }
  level.first = false;
}

void YamlWriter::beforeNode() {
  if (levels_.empty() || levels_.back().map) return;
  startEntry();
  out_ += '-';
  slot_ = Slot::item;
}

void YamlWriter::key(std::string_view name) {
  startEntry();
  const std::size_t column = levels_.back().column;
  keyText_.clear();
  bool longKey = name.size() > kSimpleKeyLimit;
  const bool plain = !text::yamlNeedsQuotes(name) && text::yamlCanBePlain(name, column == 0 && !longKey, true);
  if (plain) {
    keyText_ = name;
  } else {
    text::appendYamlDoubleQuoted(keyText_, name);
    longKey = longKey || (keyText_.size() > kSimpleKeyLimit && text::codePointCount(keyText_) > kSimpleKeyLimit);
  }
  if (longKey) {
    out_ += "? ";
    out_ += keyText_;
    out_ += '\n';
    out_.append(column, ' ');
    out_ += ':';
  } else {
    out_ += keyText_;
    out_ += ':';
  }
  slot_ = longKey ? Slot::longKey : Slot::key;
  drainFull();
}

void YamlWriter::text(std::string_view s) { scalar(s, true); }
void YamlWriter::plain(std::string_view token) { scalar(token, false); }

void YamlWriter::number(std::string_view literal) {
  // An integer of up to six digits is its own shortest form; reading and writing it back
  // would cost more than the rest of its line.
  const std::size_t digits = literal.size() - (literal.front() == '-' ? 1 : 0);
  if (digits <= 6 && json::isIntegerLiteral(literal)) return scalar(literal, false);
  if (json::isInexactIntegerLiteral(literal)) return scalar(literal, false);
  double x = 0;
  json::readDouble(literal, x);
  scalar(text::shortestNumber(x), false);
}

void YamlWriter::scalar(std::string_view s, bool isText) {
  beforeNode();
  const bool top = slot_ == Slot::top;
  if (!top) out_ += ' ';
  if (isText) {
    appendScalar(s, top);
  } else {
    out_ += s;
  }
  drainFull();
}

void YamlWriter::appendScalar(std::string_view s, bool startOfLine) {
  if (!text::yamlNeedsQuotes(s) && text::yamlCanBePlain(s, startOfLine, false)) {
    out_ += s;
  } else {
    text::appendYamlDoubleQuoted(out_, s);
  }
}

void YamlWriter::end() { out_ += '\n'; }

YamlWriter::SeqPlace YamlWriter::seqPlace() const { return {levels_.back().column, levels_.back().firstOnLine}; }

void YamlWriter::continueSeq(const SeqPlace& place, bool afterItem) {
  levels_.push_back({false, false, place.firstOnLine, !afterItem, place.column});
}

void YamlWriter::splice(std::string& items) {
  levels_.back().first = false;
  out_ += items;
  items.clear();
  drainFull();
}

void YamlWriter::drainFull() {
  if (drain_ && out_.size() >= blockBytes_) drain_(out_);
}

}  // namespace tovi::output

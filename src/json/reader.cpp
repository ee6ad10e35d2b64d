// The reader: the tree of Values, built in the scanner's one pass.
#include "json/reader.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "json/error.h"
#include "json/huge_pages.h"
#include "json/scanner.h"
#include "json/value.h"

namespace tovi::json {

namespace {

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

// Every value but the first follows one of , : [ { so their count bounds the tree's size;
// reserving it up front spares copying the tree while it grows.
std::size_t maxNodes(std::string_view text) {
  std::size_t n = 1;
  for (char c : text) n += (c == ',') | (c == ':') | (c == '[') | (c == '{');
  return n;
}

}  // namespace

struct Document::Storage {
  std::string owned;  // the text, unless the caller keeps it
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

// Builds the tree of Values while the scanner checks the text.
class TreeBuilder {
 public:
  TreeBuilder(std::string owned, std::string_view text) : s_(std::make_unique<Document::Storage>()) {
    s_->owned = std::move(owned);
    s_->text = s_->owned.empty() ? text : s_->owned;
    // Bounded by the largest text a node can describe, before reserving for it.
    if (s_->text.size() < scan::maxText) s_->nodes.reserve(maxNodes(s_->text));
    preferHugePages(s_->nodes.data(), s_->nodes.capacity() * sizeof(Value));
  }

  Document run() {
    scan::Scanner<TreeBuilder>(s_->text, *this).run();
    return Document(std::move(s_));
  }

  void open(Kind kind, const char* at) {
    push(kind, at);
    stack_.push_back(static_cast<std::uint32_t>(s_->nodes.size() - 1));
  }
  void close(const char* end) {
    Value& v = s_->nodes[stack_.back()];
    v.rawLen_ = static_cast<std::uint32_t>(end - v.raw_);
    v.extent_ = static_cast<std::uint32_t>(s_->nodes.size() - stack_.back());
    stack_.pop_back();
  }
  void key() { ++s_->nodes[stack_.back()].count_; }
  void scalar(Kind kind, const char* begin, const char* end) {
    push(kind, begin).rawLen_ = static_cast<std::uint32_t>(end - begin);
  }
  void number(const char* begin, const char* end, bool) { scalar(Kind::Number, begin, end); }
  void string(const char* open, const char* close, bool plain) {
    Value& v = push(Kind::String, open);
    const char* body = open + 1;
    if (plain) {
      v.str_ = body;
      v.extent_ = static_cast<std::uint32_t>(close - body);
    } else {
      const std::size_t capacity = scan::maxDecodedSize(static_cast<std::size_t>(close - body));
      char* out = s_->strings.allocate(capacity);
      char* w = out;
      scan::decodeSome(body, close, w, out + capacity);
      s_->strings.shrinkLast(capacity - static_cast<std::size_t>(w - out));
      v.str_ = out;
      v.extent_ = static_cast<std::uint32_t>(w - out);
    }
    v.rawLen_ = static_cast<std::uint32_t>(close + 1 - open);
  }

 private:
  Value& push(Kind kind, const char* at) {
    if (!stack_.empty()) {
      Value& parent = s_->nodes[stack_.back()];
      if (parent.kind() == Kind::Array) ++parent.count_;
    }
    return s_->nodes.emplace_back(Value(kind, at));
  }

  std::unique_ptr<Document::Storage> s_;
  std::vector<std::uint32_t> stack_;
};

Document parse(std::string text) { return TreeBuilder(std::move(text), {}).run(); }

Document parseView(std::string_view text) { return TreeBuilder({}, text).run(); }

}  // namespace tovi::json

// Reading JSON text into its tree of values.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "json/value.h"

namespace tovi::json {

// The source text and the tree parsed from it; moving a Document keeps its values valid.
class Document {
 public:
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  const Value& root() const;
  std::string_view text() const;

 private:
  friend class TreeBuilder;
  struct Storage;
  explicit Document(std::unique_ptr<Storage> storage);
  std::unique_ptr<Storage> storage_;
};

// Parses one JSON value, surrounded by optional white space; throws SyntaxError.
Document parse(std::string text);
// The same without copying: the document refers to text, which must outlive it.
Document parseView(std::string_view text);

}  // namespace tovi::json

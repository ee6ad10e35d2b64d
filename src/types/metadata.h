// Categories, genres and tags by ID, all or by name (the answers of the `meta` look-ups), and
// the languages the service accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/bind.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/table_data.h"
#include "types/cells.h"

namespace tovi::types {

// One category, genre or tag.
struct CategoryItem {
  std::int64_t id = 0;
  std::string name;  // in the requested language

  static constexpr char typeName[] = "types.CategoryItem";
  static constexpr auto fields =
      std::make_tuple(json::field("id", &CategoryItem::id), json::field("name", &CategoryItem::name));
};

// Items in the service's order (a bare JSON array; null when the answer had none).
struct CategoryList {
  std::optional<std::vector<CategoryItem>> items;

  static constexpr char typeName[] = "types.CategoryList";

  output::TableData tableRows() const;
};

inline void fromJSON(const json::Value& v, CategoryList& out) { decodeWhole<CategoryList>(v, out.items); }
inline void toJSON(json::Writer& w, const CategoryList& v) { json::encode(w, v.items); }

// An answer holding one CategoryList under the kind's key; Names gives the record's
// qualified type name and that key.
template <class Names>
struct CategoryListAnswer {
  CategoryList list;

  static constexpr const auto& typeName = Names::typeName;
  static constexpr auto fields = std::make_tuple(json::field(Names::key, &CategoryListAnswer::list));

  output::TableData tableRows() const { return list.tableRows(); }
};

namespace answer_names {
struct CategoryGet {
  static constexpr char typeName[] = "types.CategoryGetResponse";
  static constexpr char key[] = "categories";
};
struct GenreGet {
  static constexpr char typeName[] = "types.GenreGetResponse";
  static constexpr char key[] = "genres";
};
struct TagGet {
  static constexpr char typeName[] = "types.TagGetResponse";
  static constexpr char key[] = "tags";
};
struct CategoryAll {
  static constexpr char typeName[] = "types.CategoryAllResponse";
  static constexpr char key[] = "categories";
};
struct GenreAll {
  static constexpr char typeName[] = "types.GenreAllResponse";
  static constexpr char key[] = "genres";
};
struct TagAll {
  static constexpr char typeName[] = "types.TagAllResponse";
  static constexpr char key[] = "tags";
};
struct CategoryByName {
  static constexpr char typeName[] = "types.CategoryByNameResponse";
  static constexpr char key[] = "categories";
};
struct GenreByName {
  static constexpr char typeName[] = "types.GenreByNameResponse";
  static constexpr char key[] = "genres";
};
struct TagByName {
  static constexpr char typeName[] = "types.TagByNameResponse";
  static constexpr char key[] = "tags";
};
}  // namespace answer_names

using CategoryGetResponse = CategoryListAnswer<answer_names::CategoryGet>;
using GenreGetResponse = CategoryListAnswer<answer_names::GenreGet>;
using TagGetResponse = CategoryListAnswer<answer_names::TagGet>;
using CategoryAllResponse = CategoryListAnswer<answer_names::CategoryAll>;
using GenreAllResponse = CategoryListAnswer<answer_names::GenreAll>;
using TagAllResponse = CategoryListAnswer<answer_names::TagAll>;
using CategoryByNameResponse = CategoryListAnswer<answer_names::CategoryByName>;
using GenreByNameResponse = CategoryListAnswer<answer_names::GenreByName>;
using TagByNameResponse = CategoryListAnswer<answer_names::TagByName>;

// A language the service accepts.
struct LanguageInfo {
  std::string code;    // the value for --language
  std::string native;  // the language's name for itself
  std::string alias;   // a short language code

  static constexpr char typeName[] = "types.LanguageInfo";
  static constexpr auto fields =
      std::make_tuple(json::field("code", &LanguageInfo::code), json::field("native", &LanguageInfo::native),
                      json::field("alias", &LanguageInfo::alias));
};

struct LanguageList {
  std::vector<LanguageInfo> items;

  static constexpr char typeName[] = "types.LanguageList";

  output::TableData tableRows() const;
};

inline void toJSON(json::Writer& w, const LanguageList& v) { json::encode(w, v.items); }

// The languages `meta languages` prints; informational, no command checks a value against it.
const LanguageList& builtinLanguages();

}  // namespace tovi::types

/*
 * Builds list tables for categories and languages, and holds a built-in language list. Each table
 * is one listTable call with fixed headers. builtinLanguages returns a single static list, built
 * on its first call, whose entries each give an English name, a native name and a short tag, in
 * that order.
 */
#include "types/metadata.h"

namespace tovi::types {

output::TableData CategoryList::tableRows() const {
  return listTable({"id", "name"}, items, [](const CategoryItem& item) {
    // The category id shows in decimal next to its name.
    return std::vector<std::string>{std::to_string(item.id), item.name};
  });
}

output::TableData LanguageList::tableRows() const {
  // Columns follow LanguageInfo's members code, native and alias, under the headers "Language",
  // "Native" and "Alias".
  return listTable({"Language", "Native", "Alias"}, items, [](const LanguageInfo& language) {
    return std::vector<std::string>{language.code, language.native, language.alias};
  });
}

// A function-local static, built once on the first call; C++ makes that first initialization
// thread-safe. The returned reference stays valid until the program ends.
const LanguageList& builtinLanguages() {
  // Thirty entries. The table shows them in this order, since listTable keeps the items' order.
  static const LanguageList languages{{
      {"Arabic", "العربية", "ar"},
      {"Bulgarian", "български език", "bg"},
      {"Chinese (Simplified)", "简体中文", "zh-CN"},
      {"Chinese (Traditional)", "繁體中文", "zh-TW"},
      {"Czech", "čeština", "cs"},
      {"Danish", "Dansk", "da"},
      {"Dutch", "Nederlands", "nl"},
      {"English", "English", "en"},
      {"Finnish", "Suomi", "fi"},
      {"French", "Français", "fr"},
      {"German", "Deutsch", "de"},
      {"Greek", "Ελληνικά", "el"},
      {"Hungarian", "Magyar", "hu"},
      {"Indonesian", "Bahasa Indonesia", "id"},
      {"Italian", "Italiano", "it"},
      {"Japanese", "日本語", "ja"},
      {"Korean", "한국어", "ko"},
      {"Norwegian", "Norsk", "no"},
      {"Polish", "Polski", "pl"},
      {"Portuguese", "Português", "pt"},
      {"Portuguese-Brazil", "Português-Brasil", "pt-BR"},
      {"Romanian", "Română", "ro"},
      {"Russian", "Русский", "ru"},
      {"Spanish-Spain", "Español-España", "es"},
      {"Spanish-Latin America", "Español-Latinoamérica", "es-419"},
      {"Swedish", "Svenska", "sv"},
      {"Thai", "ไทย", "th"},
      {"Turkish", "Türkçe", "tr"},
      {"Ukrainian", "Українська", "uk"},
      {"Vietnamese", "Tiếng Việt", "vn"},
  }};
  return languages;
}

}  // namespace tovi::types

/*
 * Builds the tables for one game's localized texts and for its names across languages. The detail
 * table always opens with the base app id and original name. It then adds either six localized
 * rows or a single row saying there is none.
 */
#include "types/app_localized.h"

namespace tovi::types {
namespace {

// The terms' descriptions joined by ", "; "-" for an empty list.
std::string termNames(const std::vector<LocalizedTerm>& terms) {
  // For example, descriptions "Action" and "RPG" give "Action, RPG"; the ids are not shown.
  if (terms.empty()) return "-";
  std::string out;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (i > 0) out += ", ";
    out += terms[i].description;
  }
  return out;
}

}  // namespace

output::TableData AppLocalizedDetail::tableRows() const {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"appid", std::to_string(base.appID)},
      {"original_name", base.name},
  };
  if (localized) {
    const AppLocalizedContent& l = *localized;
    // Long texts are cut to 300 code points. The detailed and full descriptions, the legal notice
    // and the media and requirements fields are left out of the table.
    rows.insert(rows.end(), {
                                {"language", l.language},
                                {"localized_name", l.name.empty() ? "- (not translated for this language)" : l.name},
                                {"short_description", truncateCell(l.shortDescription, 300)},
                                {"about_the_game", truncateCell(l.aboutTheGame, 300)},
                                {"genres", termNames(l.genres)},
                                {"categories", termNames(l.categories)},
                            });
  } else {
    rows.emplace_back("localized", "(no localized content for this language)");
  }
  return keyValueTable(std::move(rows));
}

output::TableData AppLocalizedNames::tableRows() const {
  return listTable({"Language", "Name"}, items, [](const AppLocalizedName& n) {
    return std::vector<std::string>{n.language, n.name};
  });
}

}  // namespace tovi::types

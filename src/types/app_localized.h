// A game's texts in one language (`apps localized`) and its name in every language (`apps localized-names`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/bind.h"
#include "json/raw.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/table_data.h"
#include "types/app_detail.h"
#include "types/cells.h"

namespace tovi::types {

// A genre or category in one language.
struct LocalizedTerm {
  // Decoded by FlexInt's fromJSON, so the service may send a number, a numeric string, an empty
  // string or null; the last two become 0.
  FlexInt id;
  std::string description;

  static constexpr char typeName[] = "types.LocalizedTerm";
  static constexpr auto fields =
      std::make_tuple(json::field("id", &LocalizedTerm::id), json::field("description", &LocalizedTerm::description));
};

struct AppLocalizedContent {
  // Not shown in the table, which uses the base record's app id instead.
  std::int64_t steamAppID = 0;
  std::string language;
  // May be empty when the game's name has no translation in this language; the table then shows a
  // "not translated" note instead.
  std::string name;
  std::string shortDescription;
  std::string aboutTheGame;
  std::string detailedDescription;
  std::string fullDescription;
  std::string legalNotice;
  // Genres and categories appear in the table as their descriptions joined by commas, or "-" when
  // the list is empty.
  std::vector<LocalizedTerm> genres;
  std::vector<LocalizedTerm> categories;
  // The media and requirements blocks stay as json::Raw and are never read by the table.
  json::Raw assets;
  json::Raw screenshots;
  json::Raw trailers;
  json::Raw requirements;

  static constexpr char typeName[] = "types.AppLocalizedContent";
  // Only steam_appid, language and name lack omitEmpty here.
  static constexpr auto fields = std::make_tuple(
      json::field("steam_appid", &AppLocalizedContent::steamAppID),
      json::field("language", &AppLocalizedContent::language), json::field("name", &AppLocalizedContent::name),
      json::field("short_description", &AppLocalizedContent::shortDescription, json::omitEmpty),
      json::field("about_the_game", &AppLocalizedContent::aboutTheGame, json::omitEmpty),
      json::field("detailed_description", &AppLocalizedContent::detailedDescription, json::omitEmpty),
      json::field("full_description", &AppLocalizedContent::fullDescription, json::omitEmpty),
      json::field("legal_notice", &AppLocalizedContent::legalNotice, json::omitEmpty),
      json::field("genres", &AppLocalizedContent::genres, json::omitEmpty),
      json::field("categories", &AppLocalizedContent::categories, json::omitEmpty),
      json::field("assets", &AppLocalizedContent::assets, json::omitEmpty),
      json::field("screenshots", &AppLocalizedContent::screenshots, json::omitEmpty),
      json::field("trailers", &AppLocalizedContent::trailers, json::omitEmpty),
      json::field("requirements", &AppLocalizedContent::requirements, json::omitEmpty));
};

// The answer of `apps localized`; "localized" is absent when the game has no texts in that language.
struct AppLocalizedDetail {
  // tableRows reads only appID and name from it.
  AppBase base;
  // When this is empty, tableRows prints a single "localized" row in place of the six language
  // rows.
  std::optional<AppLocalizedContent> localized;

  static constexpr char typeName[] = "types.AppLocalizedDetail";
  static constexpr auto fields =
      std::make_tuple(json::field("base", &AppLocalizedDetail::base),
                      json::field("localized", &AppLocalizedDetail::localized, json::omitEmpty));

  output::TableData tableRows() const;
};

// One language and the game's name in it; neither field is omitEmpty.
struct AppLocalizedName {
  std::string language;
  std::string name;

  static constexpr char typeName[] = "types.AppLocalizedName";
  static constexpr auto fields = std::make_tuple(json::field("language", &AppLocalizedName::language),
                                                 json::field("name", &AppLocalizedName::name));
};

// The answer of `apps localized-names` (a bare JSON array).
struct AppLocalizedNames {
  // Decoded from the whole JSON value by decodeWhole, not from a named key.
  std::optional<std::vector<AppLocalizedName>> items;

  static constexpr char typeName[] = "types.AppLocalizedNames";

  // Two columns, Language and Name, with one row per entry in the array's order.
  output::TableData tableRows() const;
};

inline void fromJSON(const json::Value& v, AppLocalizedNames& out) { decodeWhole<AppLocalizedNames>(v, out.items); }
inline void toJSON(json::Writer& w, const AppLocalizedNames& v) { json::encode(w, v.items); }

}  // namespace tovi::types

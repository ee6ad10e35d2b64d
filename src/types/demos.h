// Demos of Steam games: basic data, lists, pages, search hits and localized texts and names.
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
#include "types/cells.h"

namespace tovi::types {

// One demo's basic data.
struct MCPDemoBasic {
  std::int64_t appID = 0;
  std::string name;
  std::int64_t type = 0;
  std::vector<std::string> developers;
  std::vector<std::string> publishers;
  std::string headerImage;
  // Optional, so the tables can tell a missing flag from false.
  std::optional<bool> isFree;
  bool isEarlyAccess = false;
  std::string releaseDate;  // RFC 3339 as a rule
  std::vector<std::string> platforms;
  // Tag IDs as integers, shown as "[19 492]" by bracketList.
  std::vector<std::int64_t> tagIDs;
  std::optional<std::int64_t> baseAppID;  // the full game's app ID
  std::string createdAt;
  std::string updatedAt;
  // Kept as json::Raw, as are trailers. No table shows either.
  json::Raw screenshots;
  json::Raw trailers;

  static constexpr char typeName[] = "types.MCPDemoBasic";
  // appid, name and is_early_access are the only keys not marked omitEmpty.
  static constexpr auto fields =
      std::make_tuple(json::field("appid", &MCPDemoBasic::appID), json::field("name", &MCPDemoBasic::name),
                      json::field("type", &MCPDemoBasic::type, json::omitEmpty),
                      json::field("developers", &MCPDemoBasic::developers, json::omitEmpty),
                      json::field("publishers", &MCPDemoBasic::publishers, json::omitEmpty),
                      json::field("header_image", &MCPDemoBasic::headerImage, json::omitEmpty),
                      json::field("is_free", &MCPDemoBasic::isFree, json::omitEmpty),
                      json::field("is_early_access", &MCPDemoBasic::isEarlyAccess),
                      json::field("release_date", &MCPDemoBasic::releaseDate, json::omitEmpty),
                      json::field("platforms", &MCPDemoBasic::platforms, json::omitEmpty),
                      json::field("tag_ids", &MCPDemoBasic::tagIDs, json::omitEmpty),
                      json::field("base_appid", &MCPDemoBasic::baseAppID, json::omitEmpty),
                      json::field("created_at", &MCPDemoBasic::createdAt, json::omitEmpty),
                      json::field("updated_at", &MCPDemoBasic::updatedAt, json::omitEmpty),
                      json::field("screenshots", &MCPDemoBasic::screenshots, json::omitEmpty),
                      json::field("trailers", &MCPDemoBasic::trailers, json::omitEmpty));

  output::TableData tableRows() const;
};

// The answer of `demos batch` (a bare JSON array).
struct MCPDemoBasicList {
  // The whole JSON array decodes here, and the free fromJSON and toJSON below handle it.
  std::optional<std::vector<MCPDemoBasic>> items;

  static constexpr char typeName[] = "types.MCPDemoBasicList";

  output::TableData tableRows() const;
};

// An object in place of the array fails naming "types.MCPDemoBasicList", and null leaves items
// absent.
inline void fromJSON(const json::Value& v, MCPDemoBasicList& out) { decodeWhole<MCPDemoBasicList>(v, out.items); }
inline void toJSON(json::Writer& w, const MCPDemoBasicList& v) { json::encode(w, v.items); }

// The answer of `demos list`: one page of demos; the page figures show in JSON and YAML only.
struct MCPDemoListResponse {
  std::int64_t total = 0;
  // page and size are 32-bit, unlike total. All three stay out of the table.
  std::int32_t page = 0;
  std::int32_t size = 0;
  // Optional: null or missing demos give the headers alone.
  std::optional<std::vector<MCPDemoBasic>> demos;

  static constexpr char typeName[] = "types.MCPDemoListResponse";
  static constexpr auto fields = std::make_tuple(
      json::field("total", &MCPDemoListResponse::total), json::field("page", &MCPDemoListResponse::page),
      json::field("size", &MCPDemoListResponse::size), json::field("demos", &MCPDemoListResponse::demos));

  output::TableData tableRows() const;
};

struct MCPDemoSearch {
  std::int64_t appID = 0;
  std::string name;
  std::string localizedName;
  std::string headerImage;
  // Optional like MCPDemoBasic's, and not shown in the search table.
  std::optional<std::int64_t> baseAppID;
  std::int64_t relevanceScore = 0;

  static constexpr char typeName[] = "types.MCPDemoSearch";
  static constexpr auto fields =
      std::make_tuple(json::field("appid", &MCPDemoSearch::appID), json::field("name", &MCPDemoSearch::name),
                      json::field("localized_name", &MCPDemoSearch::localizedName, json::omitEmpty),
                      json::field("header_image", &MCPDemoSearch::headerImage, json::omitEmpty),
                      json::field("base_appid", &MCPDemoSearch::baseAppID, json::omitEmpty),
                      json::field("relevance_score", &MCPDemoSearch::relevanceScore));
};

// The answer of `demos search`.
struct MCPDemoSearchResult {
  // The query and total go to JSON and YAML only, and the table lists just the hits.
  std::string query;
  std::int64_t total = 0;
  std::optional<std::vector<MCPDemoSearch>> demos;

  static constexpr char typeName[] = "types.MCPDemoSearchResult";
  static constexpr auto fields = std::make_tuple(json::field("query", &MCPDemoSearchResult::query),
                                                 json::field("total", &MCPDemoSearchResult::total),
                                                 json::field("demos", &MCPDemoSearchResult::demos));

  output::TableData tableRows() const;
};

// The answer of `demos localized`: a demo's texts in one language.
struct MCPDemoLocalized {
  std::int64_t appID = 0;
  std::string language;
  std::string name;
  std::string aboutTheGame;
  std::string detailedDescription;
  // Kept as json::Raw and not shown in the table.
  json::Raw assets;

  static constexpr char typeName[] = "types.MCPDemoLocalized";
  static constexpr auto fields = std::make_tuple(
      json::field("appid", &MCPDemoLocalized::appID), json::field("language", &MCPDemoLocalized::language),
      json::field("name", &MCPDemoLocalized::name),
      json::field("about_the_game", &MCPDemoLocalized::aboutTheGame, json::omitEmpty),
      json::field("detailed_description", &MCPDemoLocalized::detailedDescription, json::omitEmpty),
      json::field("assets", &MCPDemoLocalized::assets, json::omitEmpty));

  output::TableData tableRows() const;
};

struct MCPDemoLocalizedName {
  std::string language;
  std::string name;

  static constexpr char typeName[] = "types.MCPDemoLocalizedName";
  static constexpr auto fields = std::make_tuple(json::field("language", &MCPDemoLocalizedName::language),
                                                 json::field("name", &MCPDemoLocalizedName::name));
};

// The answer of `demos localized-names` (a bare JSON array).
struct MCPDemoLocalizedNameList {
  // Decoded whole by the fromJSON below, one row per language in the table.
  std::optional<std::vector<MCPDemoLocalizedName>> items;

  static constexpr char typeName[] = "types.MCPDemoLocalizedNameList";

  output::TableData tableRows() const;
};

inline void fromJSON(const json::Value& v, MCPDemoLocalizedNameList& out) {
  // An object in place of the array fails naming "types.MCPDemoLocalizedNameList", and null leaves
  // items absent.
  decodeWhole<MCPDemoLocalizedNameList>(v, out.items);
}
inline void toJSON(json::Writer& w, const MCPDemoLocalizedNameList& v) { json::encode(w, v.items); }

}  // namespace tovi::types

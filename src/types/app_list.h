// Lists of games: the answer of `apps batch`, and the paged answers of `apps search` and `apps list`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "json/bind.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/table_data.h"
#include "types/cells.h"

namespace tovi::types {

// One game in a list; prices in US cents.
struct AppItem {
  std::int64_t appID = 0;
  std::string name;
  std::int64_t type = 0;
  bool isFree = false;
  std::int64_t price = 0;
  std::int64_t grossRevenue = 0;
  std::int64_t unitsSold = 0;
  std::int64_t reviewCount = 0;
  std::int64_t reviewScore = 0;
  std::int64_t dailyCCUAvg = 0;
  std::string localizedName;
  std::optional<std::vector<std::string>> developers;
  std::optional<std::vector<std::string>> publishers;
  bool isEarlyAccess = false;
  std::uint32_t releaseDate = 0;  // Unix seconds; 0 when unknown
  std::int64_t follower = 0;
  std::int64_t wishlist = 0;
  std::optional<std::vector<std::string>> languages;
  std::string capsule;
  bool isComingSoon = false;
  std::string slug;
  std::optional<std::vector<std::int64_t>> genres;
  std::optional<std::vector<std::uint32_t>> tagIDs;
  bool hasAiContentDisclosure = false;

  static constexpr char typeName[] = "types.AppItem";
  static constexpr auto fields = std::make_tuple(
      json::field("steam_appid", &AppItem::appID), json::field("name", &AppItem::name),
      json::field("type", &AppItem::type), json::field("is_free", &AppItem::isFree),
      json::field("price", &AppItem::price), json::field("gross_revenue", &AppItem::grossRevenue),
      json::field("units_sold", &AppItem::unitsSold), json::field("review_count", &AppItem::reviewCount),
      json::field("review_score", &AppItem::reviewScore), json::field("daily_ccu_avg", &AppItem::dailyCCUAvg),
      json::field("localized_name", &AppItem::localizedName, json::omitEmpty),
      json::field("developers", &AppItem::developers), json::field("publishers", &AppItem::publishers),
      json::field("is_early_access", &AppItem::isEarlyAccess), json::field("steam_release_date", &AppItem::releaseDate),
      json::field("follower", &AppItem::follower), json::field("wishlist", &AppItem::wishlist),
      json::field("languages", &AppItem::languages), json::field("capsule", &AppItem::capsule, json::omitEmpty),
      json::field("is_coming_soon", &AppItem::isComingSoon), json::field("slug", &AppItem::slug, json::omitEmpty),
      json::field("genres", &AppItem::genres), json::field("tagids", &AppItem::tagIDs),
      json::field("has_ai_content_disclosure", &AppItem::hasAiContentDisclosure, json::omitEmpty));
};

// The service sends some figures either flat or inside "group_data" and "release"; a flat
// figure that is still 0 takes the nested one. Output writes the flat fields only.
void fromJSON(const json::Value& v, AppItem& out);

// A list of games (a bare JSON array; null when the answer had none).
struct AppList {
  std::optional<std::vector<AppItem>> items;

  static constexpr char typeName[] = "types.AppList";
  static constexpr char pagedTypeName[] = "types.PaginatedResponse[quillmere/tovi-cli/types.AppList]";

  output::TableData tableRows() const;
};

inline void fromJSON(const json::Value& v, AppList& out) { decodeWhole<AppList>(v, out.items); }
inline void toJSON(json::Writer& w, const AppList& v) { json::encode(w, v.items); }

// A page of T with its position; T names the paged record's type through pagedTypeName.
template <class T>
struct PaginatedResponse {
  std::int64_t page = 0;
  std::int64_t pageSize = 0;
  std::int64_t total = 0;
  std::int64_t totalPages = 0;
  T data;

  static constexpr const auto& typeName = T::pagedTypeName;
  static constexpr auto fields = std::make_tuple(
      json::field("page", &PaginatedResponse::page), json::field("page_size", &PaginatedResponse::pageSize),
      json::field("total", &PaginatedResponse::total), json::field("total_pages", &PaginatedResponse::totalPages),
      json::field("data", &PaginatedResponse::data));

  // The items' table and one footer row naming the page.
  output::TableData tableRows() const {
    output::TableData table = data.tableRows();
    table.rows.push_back(
        {fmt::format("Page {}/{} | {} results (page size: {})", page, totalPages, total, pageSize), "", "", ""});
    return table;
  }
};

}  // namespace tovi::types

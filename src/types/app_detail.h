// A game's details: the answer of `apps get`, with the base data that localized answers share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/bind.h"
#include "json/raw.h"
#include "output/table_data.h"

namespace tovi::types {

// Holds a single value, which the table shows through fmtDate.
struct AppRelease {
  std::uint32_t steamReleaseDate = 0;  // Unix seconds

  static constexpr char typeName[] = "types.AppRelease";
  static constexpr auto fields = std::make_tuple(json::field("steam_release_date", &AppRelease::steamReleaseDate));
};

// A game's base data, the "base" member of AppDetail and AppLocalizedDetail.
struct AppBase {
  // Its JSON key is "steam_appid", unlike the "appid" used elsewhere.
  std::int64_t appID = 0;
  std::string name;
  // A numeric kind code that the table turns into text with appTypeDisplay.
  std::int64_t type = 0;
  AppRelease release;
  // Optional, so a missing list stays distinct from an empty one in the data. The table passes a
  // missing list on as an empty one.
  std::optional<std::vector<std::string>> developers;
  std::optional<std::vector<std::string>> publishers;
  std::int64_t follower = 0;
  std::int64_t wishlist = 0;
  std::string slug;
  std::string capsule;
  // genres, tagIDs and dlc are plain vectors marked omitEmpty. dlc has no table row.
  std::vector<std::int64_t> genres;
  std::vector<std::int64_t> tagIDs;
  std::vector<std::string> languages;
  // platforms, categories and gameRating are kept as json::Raw instead of being decoded into
  // types, and none of them has a table row.
  json::Raw platforms;
  json::Raw categories;
  std::vector<std::int64_t> dlc;
  json::Raw gameRating;
  // Shown in the table through boolCell; the disclosure text below goes through text::quote.
  bool hasAiContentDisclosure = false;
  std::string aiContentDisclosure;

  static constexpr char typeName[] = "types.AppBase";
  static constexpr auto fields = std::make_tuple(
      json::field("steam_appid", &AppBase::appID), json::field("name", &AppBase::name),
      json::field("type", &AppBase::type), json::field("release", &AppBase::release),
      json::field("developers", &AppBase::developers), json::field("publishers", &AppBase::publishers),
      json::field("follower", &AppBase::follower), json::field("wishlist", &AppBase::wishlist),
      json::field("slug", &AppBase::slug, json::omitEmpty), json::field("capsule", &AppBase::capsule, json::omitEmpty),
      json::field("genres", &AppBase::genres, json::omitEmpty),
      json::field("tagids", &AppBase::tagIDs, json::omitEmpty),
      json::field("languages", &AppBase::languages, json::omitEmpty),
      json::field("platforms", &AppBase::platforms, json::omitEmpty),
      json::field("categories", &AppBase::categories, json::omitEmpty),
      json::field("dlc", &AppBase::dlc, json::omitEmpty),
      json::field("game_rating", &AppBase::gameRating, json::omitEmpty),
      json::field("has_ai_content_disclosure", &AppBase::hasAiContentDisclosure, json::omitEmpty),
      json::field("ai_content_disclosure", &AppBase::aiContentDisclosure, json::omitEmpty));
};

// Sales and review figures of a released game; prices in US cents.
struct AppReleased {
  // When set, the table shows "Free" whatever price holds.
  bool isFree = false;
  // The table shows "Free" when this is zero or below; any larger value is passed to dollars.
  std::int64_t price = 0;
  std::int64_t grossRevenue = 0;
  std::int64_t unitsSold = 0;
  std::int64_t reviewCount = 0;
  // A numeric code that the table turns into text with reviewScoreDisplay.
  std::int64_t reviewScore = 0;
  std::int64_t dailyCCUAvg = 0;
  std::int64_t dailyCCUMax = 0;
  // All the optional members are marked omitEmpty. Of them, only positiveReviewCount gets a table
  // row.
  std::optional<double> steamRating;
  std::optional<std::int64_t> positiveReviewCount;
  std::optional<std::int64_t> priceOrigin;
  std::optional<std::int64_t> purchaseReviewCnt;
  std::optional<std::int64_t> purchasePosReviewCnt;
  std::optional<std::int64_t> reviewCountRecent;
  // The recent review figures parallel the totals above but are left out of the table.
  std::optional<std::int64_t> reviewScoreRecent;
  std::optional<std::int64_t> positiveReviewCountRecent;

  static constexpr char typeName[] = "types.AppReleased";
  static constexpr auto fields = std::make_tuple(
      json::field("is_free", &AppReleased::isFree), json::field("price", &AppReleased::price),
      json::field("gross_revenue", &AppReleased::grossRevenue), json::field("units_sold", &AppReleased::unitsSold),
      json::field("review_count", &AppReleased::reviewCount), json::field("review_score", &AppReleased::reviewScore),
      json::field("daily_ccu_avg", &AppReleased::dailyCCUAvg), json::field("daily_ccu_max", &AppReleased::dailyCCUMax),
      json::field("steam_rating", &AppReleased::steamRating, json::omitEmpty),
      json::field("positive_review_count", &AppReleased::positiveReviewCount, json::omitEmpty),
      json::field("price_origin", &AppReleased::priceOrigin, json::omitEmpty),
      json::field("purchase_review_cnt", &AppReleased::purchaseReviewCnt, json::omitEmpty),
      json::field("purchase_pos_review_cnt", &AppReleased::purchasePosReviewCnt, json::omitEmpty),
      json::field("review_count_recent", &AppReleased::reviewCountRecent, json::omitEmpty),
      json::field("review_score_recent", &AppReleased::reviewScoreRecent, json::omitEmpty),
      json::field("positive_review_count_recent", &AppReleased::positiveReviewCountRecent, json::omitEmpty));
};

// The answer of `apps get`; "released" is absent for games not yet released.
struct AppDetail {
  // Always present. Only released decides whether the table gets its eight extra rows.
  AppBase base;
  std::optional<AppReleased> released;
  json::Raw rank;  // never shown in tables

  static constexpr char typeName[] = "types.AppDetail";
  static constexpr auto fields = std::make_tuple(json::field("base", &AppDetail::base),
                                                 json::field("released", &AppDetail::released, json::omitEmpty),
                                                 json::field("rank", &AppDetail::rank, json::omitEmpty));

  // Thirteen rows of base data, eight more when the game is released.
  output::TableData tableRows() const;
};

}  // namespace tovi::types

// Developers and publishers ("creators"): a profile, a page of games, search hits and per-game trends.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "json/bind.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/table_data.h"
#include "types/cells.h"

namespace tovi::types {

// A creator's totals and averages; money in whole dollars as the service sends it.
struct SteamCreatorData {
  std::string name;
  std::int64_t totalGames = 0;
  std::int64_t preReleaseGames = 0;
  std::int64_t releasedGames = 0;
  std::int64_t dlcs = 0;
  // Whole dollars, not cents: the profile table prints this and the average with wholeDollars,
  // never with dollars().
  std::int64_t grossRevenue = 0;
  std::int64_t grossRevenueAvg = 0;
  std::int64_t unitsSold = 0;
  std::int64_t unitsSoldAvg = 0;
  // Also whole dollars, printed with wholeDollars under "avg_price".
  std::int64_t priceAvg = 0;
  std::int64_t steamRatingAvg = 0;
  std::int64_t reviewCountAvg = 0;
  // Declared after reviewCountAvg, and the fields tuple follows the same order.
  std::int64_t reviewCount = 0;
  std::int64_t positiveReviewCnt = 0;
  std::int64_t dailyCCUAvg = 0;
  std::int64_t dailyCCUMax = 0;
  // Read and written in JSON, but the profile table does not show it.
  std::int64_t dailyCCUMaxAvg = 0;
  std::string storeUrlPath;
  std::string clanAvatar;
  // A plain integer. The profile table does not show it.
  std::int64_t since = 0;

  static constexpr char typeName[] = "types.SteamCreatorData";
  // Most keys are snake case forms of the member names. Two differ: dlcs is "total_dlcs" and
  // positiveReviewCnt is "pos_review_cnt". Only pos_review_cnt, store_url_path and clan_avatar are
  // marked json::omitEmpty.
  static constexpr auto fields = std::make_tuple(
      json::field("name", &SteamCreatorData::name), json::field("total_games", &SteamCreatorData::totalGames),
      json::field("pre_release_games", &SteamCreatorData::preReleaseGames),
      json::field("released_games", &SteamCreatorData::releasedGames),
      json::field("total_dlcs", &SteamCreatorData::dlcs), json::field("gross_revenue", &SteamCreatorData::grossRevenue),
      json::field("gross_revenue_avg", &SteamCreatorData::grossRevenueAvg),
      json::field("units_sold", &SteamCreatorData::unitsSold),
      json::field("units_sold_avg", &SteamCreatorData::unitsSoldAvg),
      json::field("price_avg", &SteamCreatorData::priceAvg),
      json::field("steam_rating_avg", &SteamCreatorData::steamRatingAvg),
      json::field("review_count_avg", &SteamCreatorData::reviewCountAvg),
      json::field("review_count", &SteamCreatorData::reviewCount),
      json::field("pos_review_cnt", &SteamCreatorData::positiveReviewCnt, json::omitEmpty),
      json::field("daily_ccu_avg", &SteamCreatorData::dailyCCUAvg),
      json::field("daily_ccu_max", &SteamCreatorData::dailyCCUMax),
      json::field("daily_ccu_max_avg", &SteamCreatorData::dailyCCUMaxAvg),
      json::field("store_url_path", &SteamCreatorData::storeUrlPath, json::omitEmpty),
      json::field("clan_avatar", &SteamCreatorData::clanAvatar, json::omitEmpty),
      json::field("since", &SteamCreatorData::since));
};

// A creator's place in one ranking.
struct RankInfo {
  std::int64_t no = 0;
  std::string range;

  static constexpr char typeName[] = "types.RankInfo";
  static constexpr auto fields =
      std::make_tuple(json::field("no", &RankInfo::no), json::field("range", &RankInfo::range));
};

// The creators a creator has worked with, with the number of games each.
struct CreatorPartners {
  // Maps a partner's name to a game count. It is optional, so a null or missing object stays apart
  // from an empty one.
  std::optional<std::map<std::string, std::int64_t>> developers;
  std::optional<std::map<std::string, std::int64_t>> publishers;

  static constexpr char typeName[] = "types.CreatorPartners";
  static constexpr auto fields = std::make_tuple(json::field("developers", &CreatorPartners::developers),
                                                 json::field("publishers", &CreatorPartners::publishers));
};

// The "base" of a creator's profile: its figures inline, then its rankings and partners.
struct CreatorBase : SteamCreatorData {
  // Keyed by the JSON object's keys, one RankInfo per ranking. Both maps are marked omitEmpty.
  std::map<std::string, RankInfo> rankLastWeek;
  std::map<std::string, RankInfo> rankLastDay;
  CreatorPartners partner;

  static constexpr char typeName[] = "types.CreatorBase";
  // tuple_cat puts the inherited fields first, so the base figures sit at the same JSON level as
  // the rankings and partner, flat rather than nested. A field added to SteamCreatorData::fields
  // joins this record's JSON with no change here.
  static constexpr auto fields =
      std::tuple_cat(SteamCreatorData::fields,
                     std::make_tuple(json::field("rank_last_week", &CreatorBase::rankLastWeek, json::omitEmpty),
                                     json::field("rank_last_day", &CreatorBase::rankLastDay, json::omitEmpty),
                                     json::field("partner", &CreatorBase::partner)));
};

// One released game of a creator. Its numbers are stored as sent, and the profile table leaves the
// whole list out.
struct CreatorReleasedAppListItem {
  std::int64_t steamAppID = 0;
  std::string name;
  std::int64_t grossRevenue = 0;
  std::int64_t unitsSold = 0;
  bool isFree = false;
  std::int64_t price = 0;
  std::int64_t reviewCount = 0;
  std::int64_t reviewScore = 0;
  std::int64_t dailyCCUAvg = 0;
  std::string localizedName;

  static constexpr char typeName[] = "types.CreatorReleasedAppListItem";
  static constexpr auto fields =
      std::make_tuple(json::field("steam_appid", &CreatorReleasedAppListItem::steamAppID),
                      json::field("name", &CreatorReleasedAppListItem::name),
                      json::field("gross_revenue", &CreatorReleasedAppListItem::grossRevenue),
                      json::field("units_sold", &CreatorReleasedAppListItem::unitsSold),
                      json::field("is_free", &CreatorReleasedAppListItem::isFree),
                      json::field("price", &CreatorReleasedAppListItem::price),
                      json::field("review_count", &CreatorReleasedAppListItem::reviewCount),
                      json::field("review_score", &CreatorReleasedAppListItem::reviewScore),
                      json::field("daily_ccu_avg", &CreatorReleasedAppListItem::dailyCCUAvg),
                      json::field("localized_name", &CreatorReleasedAppListItem::localizedName, json::omitEmpty));
};

// One unreleased game. It carries follower and wishlist counts in place of sales figures.
struct CreatorPreReleaseAppListItem {
  std::int64_t steamAppID = 0;
  std::string name;
  std::int64_t follower = 0;
  std::int64_t wishlist = 0;
  std::string localizedName;

  static constexpr char typeName[] = "types.CreatorPreReleaseAppListItem";
  static constexpr auto fields =
      std::make_tuple(json::field("steam_appid", &CreatorPreReleaseAppListItem::steamAppID),
                      json::field("name", &CreatorPreReleaseAppListItem::name),
                      json::field("follower", &CreatorPreReleaseAppListItem::follower),
                      json::field("wishlist", &CreatorPreReleaseAppListItem::wishlist),
                      json::field("localized_name", &CreatorPreReleaseAppListItem::localizedName, json::omitEmpty));
};

// A creator's games of one kind with their count.
template <class Item>
struct CreatorAppListOf {
  // Optional, so a null list stays absent. total is read on its own and is not checked against the
  // list's size.
  std::optional<std::vector<Item>> list;
  std::int64_t total = 0;

  // No typeName here. Each subclass below supplies one and inherits this tuple, whose member
  // pointers name the template itself.
  static constexpr auto fields =
      std::make_tuple(json::field("list", &CreatorAppListOf::list), json::field("total", &CreatorAppListOf::total));
};

// Adds nothing but its own typeName for the released list.
struct CreatorReleasedApps : CreatorAppListOf<CreatorReleasedAppListItem> {
  static constexpr char typeName[] = "types.CreatorReleasedApps";
};

// Adds nothing but its own typeName for the pre-release list.
struct CreatorPreReleaseApps : CreatorAppListOf<CreatorPreReleaseAppListItem> {
  static constexpr char typeName[] = "types.CreatorPreReleaseApps";
};

struct CreatorUserStatus {
  bool bookmark = false;  // the requesting account bookmarked this creator

  static constexpr char typeName[] = "types.CreatorUserStatus";
  // The only key, marked omitEmpty.
  static constexpr auto fields =
      std::make_tuple(json::field("bookmark", &CreatorUserStatus::bookmark, json::omitEmpty));
};

// The answer of the `get` commands.
struct CreatorDetail {
  CreatorBase base;
  CreatorReleasedApps releasedApps;
  CreatorPreReleaseApps preReleaseApps;
  // A ranking map of its own, apart from base's rankLastWeek and rankLastDay.
  std::map<std::string, RankInfo> rank;
  std::int64_t firstGameAt = 0;
  std::int64_t lastGameAt = 0;
  CreatorUserStatus userStatus;

  static constexpr char typeName[] = "types.CreatorDetail";
  // The key "prerelease_apps" has no underscore after "pre", unlike "pre_release_games". base,
  // both app lists and user_status carry no omitEmpty mark.
  static constexpr auto fields = std::make_tuple(
      json::field("base", &CreatorDetail::base), json::field("released_apps", &CreatorDetail::releasedApps),
      json::field("prerelease_apps", &CreatorDetail::preReleaseApps),
      json::field("rank", &CreatorDetail::rank, json::omitEmpty),
      json::field("first_game_at", &CreatorDetail::firstGameAt, json::omitEmpty),
      json::field("last_game_at", &CreatorDetail::lastGameAt, json::omitEmpty),
      json::field("user_status", &CreatorDetail::userStatus));

  // Sixteen rows of the base figures.
  output::TableData tableRows() const;
};

// One game on a creator's games page. The key for units is "units", not "units_sold", and the key
// for reviewCnt is "review_cnt".
struct CreatorAppItem {
  std::int64_t appID = 0;
  std::string name;
  std::int64_t grossRevenue = 0;
  std::int64_t price = 0;
  std::int64_t units = 0;
  // Decoded and written, but the table's "revenue" column shows grossRevenue.
  std::int64_t revenue = 0;
  std::int64_t wishlist = 0;
  std::int64_t reviewCnt = 0;
  std::int64_t steamRating = 0;
  std::int64_t dailyCCUAvg = 0;
  std::string localizedName;

  static constexpr char typeName[] = "types.CreatorAppItem";
  static constexpr auto fields = std::make_tuple(
      json::field("steam_appid", &CreatorAppItem::appID), json::field("name", &CreatorAppItem::name),
      json::field("gross_revenue", &CreatorAppItem::grossRevenue), json::field("price", &CreatorAppItem::price),
      json::field("units", &CreatorAppItem::units), json::field("revenue", &CreatorAppItem::revenue),
      json::field("wishlist", &CreatorAppItem::wishlist), json::field("review_cnt", &CreatorAppItem::reviewCnt),
      json::field("steam_rating", &CreatorAppItem::steamRating),
      json::field("daily_ccu_avg", &CreatorAppItem::dailyCCUAvg),
      json::field("localized_name", &CreatorAppItem::localizedName, json::omitEmpty));
};

// The answer of the `apps` commands: one page of a creator's games.
struct CreatorAppsResponse {
  // total and page appear in the table only in its footer row.
  std::int64_t total = 0;
  std::int64_t page = 0;
  // Optional, so an absent list still yields a table with the footer.
  std::optional<std::vector<CreatorAppItem>> items;

  static constexpr char typeName[] = "types.CreatorAppsResponse";
  static constexpr auto fields = std::make_tuple(json::field("total", &CreatorAppsResponse::total),
                                                 json::field("page", &CreatorAppsResponse::page),
                                                 json::field("items", &CreatorAppsResponse::items));

  // The games, then a footer naming the page.
  output::TableData tableRows() const;
};

// A search hit counts products and DLCs as well as games. The search table shows releasedProducts
// and releasedGames but not totalGames or the DLC counts.
struct CreatorSearchItem {
  std::string name;
  std::int64_t totalProducts = 0;
  std::int64_t preReleaseProducts = 0;
  std::int64_t releasedProducts = 0;
  std::int64_t totalGames = 0;
  std::int64_t releasedGames = 0;
  std::int64_t grossRevenue = 0;
  std::int64_t unitsSold = 0;
  std::int64_t steamRatingAvg = 0;
  std::int64_t reviewCount = 0;
  std::int64_t dailyCCUAvg = 0;
  std::int64_t dailyCCUMax = 0;
  std::int64_t priceAvg = 0;
  std::string storeUrlPath;
  std::string clanAvatar;
  std::int64_t since = 0;
  std::int64_t dlcs = 0;
  std::int64_t preReleaseDLCs = 0;
  std::int64_t releasedDLCs = 0;

  static constexpr char typeName[] = "types.CreatorSearchItem";
  static constexpr auto fields = std::make_tuple(
      json::field("name", &CreatorSearchItem::name), json::field("total_products", &CreatorSearchItem::totalProducts),
      json::field("pre_release_products", &CreatorSearchItem::preReleaseProducts),
      json::field("released_products", &CreatorSearchItem::releasedProducts),
      json::field("total_games", &CreatorSearchItem::totalGames),
      json::field("released_games", &CreatorSearchItem::releasedGames),
      json::field("gross_revenue", &CreatorSearchItem::grossRevenue),
      json::field("units_sold", &CreatorSearchItem::unitsSold),
      json::field("steam_rating_avg", &CreatorSearchItem::steamRatingAvg),
      json::field("review_count", &CreatorSearchItem::reviewCount),
      json::field("daily_ccu_avg", &CreatorSearchItem::dailyCCUAvg),
      json::field("daily_ccu_max", &CreatorSearchItem::dailyCCUMax),
      json::field("price_avg", &CreatorSearchItem::priceAvg),
      json::field("store_url_path", &CreatorSearchItem::storeUrlPath, json::omitEmpty),
      json::field("clan_avatar", &CreatorSearchItem::clanAvatar, json::omitEmpty),
      json::field("since", &CreatorSearchItem::since), json::field("total_dlcs", &CreatorSearchItem::dlcs),
      json::field("pre_release_dlcs", &CreatorSearchItem::preReleaseDLCs),
      json::field("released_dlcs", &CreatorSearchItem::releasedDLCs));
};

// The answer of the `search` commands (a bare JSON array).
struct CreatorSearchList {
  // The whole JSON array decodes into this one member. With no fields tuple, the free fromJSON and
  // toJSON below do the work.
  std::optional<std::vector<CreatorSearchItem>> items;

  static constexpr char typeName[] = "types.CreatorSearchList";

  output::TableData tableRows() const;
};

// items is a vector, so decodeWhole wants an array: an object or number fails naming
// "types.CreatorSearchList", and null leaves items absent.
inline void fromJSON(const json::Value& v, CreatorSearchList& out) { decodeWhole<CreatorSearchList>(v, out.items); }
// Writes items alone, so the output keeps the bare-array shape of the service's answer.
inline void toJSON(json::Writer& w, const CreatorSearchList& v) { json::encode(w, v.items); }

// One period of a game's trend: its label and the metrics the service had for it.
struct CreatorTrendPoint {
  // The period label, read from key "n", which starts each timeseries row.
  std::string name;
  // Metric name to value, read from key "vs". The timeseries table reads six of these names and
  // ignores the rest.
  std::optional<std::map<std::string, std::int64_t>> values;

  static constexpr char typeName[] = "types.CreatorTrendPoint";
  static constexpr auto fields =
      std::make_tuple(json::field("n", &CreatorTrendPoint::name), json::field("vs", &CreatorTrendPoint::values));
};

struct CreatorTimeseriesItem {
  std::int64_t steamAppID = 0;
  std::string name;
  // Optional: a game without it is skipped in the timeseries table.
  std::optional<std::vector<CreatorTrendPoint>> trend;

  static constexpr char typeName[] = "types.CreatorTimeseriesItem";
  static constexpr auto fields = std::make_tuple(json::field("steam_appid", &CreatorTimeseriesItem::steamAppID),
                                                 json::field("name", &CreatorTimeseriesItem::name),
                                                 json::field("trend", &CreatorTimeseriesItem::trend));
};

// The answer of the `timeseries` commands (a bare JSON array).
struct CreatorTimeseries {
  std::optional<std::vector<CreatorTimeseriesItem>> items;

  static constexpr char typeName[] = "types.CreatorTimeseries";

  // One row per trend point of every game.
  output::TableData tableRows() const;
};

// An object in place of the array fails naming "types.CreatorTimeseries".
inline void fromJSON(const json::Value& v, CreatorTimeseries& out) { decodeWhole<CreatorTimeseries>(v, out.items); }
inline void toJSON(json::Writer& w, const CreatorTimeseries& v) { json::encode(w, v.items); }

}  // namespace tovi::types

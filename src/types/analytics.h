// The team's own analytics: its games, financial overview and trends, wishlist and review figures,
// and per-game comparisons. Money arrives as floating-point dollars.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/bind.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/table_data.h"
#include "types/cells.h"

namespace tovi::types {

// One of the team's games as `analytics games` lists it. Its JSON key is "app_id" here but "appid"
// in the per-game items below.
struct AnalyticsGame {
  std::int64_t appID = 0;
  std::string name;
  std::string capsule;

  // Each answer type carries a typeName of the form "types." plus its struct name.
  static constexpr char typeName[] = "types.AnalyticsGame";
  // Each fields tuple ties a JSON member name to a data member. Entries marked json::omitEmpty are
  // the optional or skippable ones.
  static constexpr auto fields =
      std::make_tuple(json::field("app_id", &AnalyticsGame::appID), json::field("name", &AnalyticsGame::name),
                      json::field("capsule", &AnalyticsGame::capsule));
};

// The answer of `analytics games` (a bare JSON array).
struct AnalyticsGameList {
  // The answer is a bare array, so this type has no fields tuple. The fromJSON and toJSON
  // overloads below bind the whole value to items instead.
  std::optional<std::vector<AnalyticsGame>> items;

  static constexpr char typeName[] = "types.AnalyticsGameList";

  output::TableData tableRows() const;
};

// decodeWhole reads the whole JSON value into items, and toJSON writes items straight back, so the
// output keeps the bare-array shape instead of wrapping it in an object.
inline void fromJSON(const json::Value& v, AnalyticsGameList& out) { decodeWhole<AnalyticsGameList>(v, out.items); }
inline void toJSON(json::Writer& w, const AnalyticsGameList& v) { json::encode(w, v.items); }

// The span the overview covers. Both dates stay the strings the server sends, and days is printed
// after them in the table.
struct OverviewPeriod {
  std::string startDate;
  std::string endDate;
  std::int64_t days = 0;

  static constexpr char typeName[] = "types.OverviewPeriod";
  static constexpr auto fields =
      std::make_tuple(json::field("start_date", &OverviewPeriod::startDate),
                      json::field("end_date", &OverviewPeriod::endDate), json::field("days", &OverviewPeriod::days));
};

// Headline figures of the period. Revenue and average price are floating-point dollars printed
// with two decimals; the counts are whole numbers. Unlike ReviewKPI's rates, returnRate is not a
// fraction.
struct OverviewKPI {
  double totalRevenue = 0;
  std::int64_t totalUnits = 0;
  std::int64_t totalActivated = 0;
  double avgPrice = 0;
  double returnRate = 0;  // already in percent
  std::int64_t activeGames = 0;
  std::int64_t activeCountries = 0;
  std::int64_t activeDays = 0;

  static constexpr char typeName[] = "types.OverviewKPI";
  static constexpr auto fields = std::make_tuple(
      json::field("total_revenue", &OverviewKPI::totalRevenue), json::field("total_units", &OverviewKPI::totalUnits),
      json::field("total_activated", &OverviewKPI::totalActivated), json::field("avg_price", &OverviewKPI::avgPrice),
      json::field("return_rate", &OverviewKPI::returnRate), json::field("active_games", &OverviewKPI::activeGames),
      json::field("active_countries", &OverviewKPI::activeCountries),
      json::field("active_days", &OverviewKPI::activeDays));
};

// Changes against the previous period, in percent.
struct OverviewComparison {
  double revenueChangePct = 0;
  double unitsChangePct = 0;
  // Decoded and written back in JSON but given no table row.
  double avgPriceChangePct = 0;

  static constexpr char typeName[] = "types.OverviewComparison";
  static constexpr auto fields =
      std::make_tuple(json::field("revenue_change_pct", &OverviewComparison::revenueChangePct),
                      json::field("units_change_pct", &OverviewComparison::unitsChangePct),
                      json::field("avg_price_change_pct", &OverviewComparison::avgPriceChangePct));
};

// The answer of `analytics overview`.
struct AnalyticsOverview {
  OverviewPeriod period;
  OverviewKPI kpi;
  // Marked omitEmpty, so an absent comparison is not written, and tableRows then adds no change
  // rows.
  std::optional<OverviewComparison> comparison;

  static constexpr char typeName[] = "types.AnalyticsOverview";
  static constexpr auto fields =
      std::make_tuple(json::field("period", &AnalyticsOverview::period), json::field("kpi", &AnalyticsOverview::kpi),
                      json::field("comparison", &AnalyticsOverview::comparison, json::omitEmpty));

  // Nine rows, two more with a comparison.
  output::TableData tableRows() const;
};

// One point of the revenue series: revenue in dollars, units and returns as counts, each shown as
// it comes.
struct TrendPoint {
  std::string date;
  double revenue = 0;
  std::int64_t units = 0;
  std::int64_t returns = 0;

  static constexpr char typeName[] = "types.TrendPoint";
  static constexpr auto fields =
      std::make_tuple(json::field("date", &TrendPoint::date), json::field("revenue", &TrendPoint::revenue),
                      json::field("units", &TrendPoint::units), json::field("returns", &TrendPoint::returns));
};

// The answer of `analytics revenue`.
struct AnalyticsTrends {
  // Kept for the JSON output only; the table shows just the series.
  std::string granularity;
  std::optional<std::vector<TrendPoint>> series;

  static constexpr char typeName[] = "types.AnalyticsTrends";
  static constexpr auto fields = std::make_tuple(json::field("granularity", &AnalyticsTrends::granularity),
                                                 json::field("series", &AnalyticsTrends::series));

  // Four columns per point: date, revenue as money, units and returns.
  output::TableData tableRows() const;
};

// The answer of `analytics wishlist`.
struct WishlistKPI {
  std::int64_t totalWishlists = 0;
  std::int64_t netAdds = 0;
  std::int64_t dailyAdds = 0;
  std::int64_t dailyDeletes = 0;
  std::int64_t dailyPurchases = 0;

  static constexpr char typeName[] = "types.WishlistKPI";
  static constexpr auto fields = std::make_tuple(
      json::field("total_wishlists", &WishlistKPI::totalWishlists), json::field("net_adds", &WishlistKPI::netAdds),
      json::field("daily_adds", &WishlistKPI::dailyAdds), json::field("daily_deletes", &WishlistKPI::dailyDeletes),
      json::field("daily_purchases", &WishlistKPI::dailyPurchases));

  // Five label/value rows, one for each field.
  output::TableData tableRows() const;
};

// One day of wishlist figures; numWishlists is the total on that date.
struct WishlistDay {
  std::string date;
  std::int64_t dailyAdds = 0;
  std::int64_t dailyDeletes = 0;
  // Taken from the server as it is; nothing here checks it against dailyAdds minus dailyDeletes.
  std::int64_t netAdds = 0;
  std::int64_t numWishlists = 0;
  std::int64_t dailyPurchases = 0;

  // WishlistDay has no typeName of its own. The two point types below derive from it, so they
  // share this field list under different type names, and the member pointers into the base serve
  // both.
  static constexpr auto fields = std::make_tuple(
      json::field("date", &WishlistDay::date), json::field("daily_adds", &WishlistDay::dailyAdds),
      json::field("daily_deletes", &WishlistDay::dailyDeletes), json::field("net_adds", &WishlistDay::netAdds),
      json::field("num_wishlists", &WishlistDay::numWishlists),
      json::field("daily_purchases", &WishlistDay::dailyPurchases));
};

// The per-day point of WishlistTrends; only its type name sets it apart from
// ByGameWishlistTrendPoint.
struct WishlistDailyPoint : WishlistDay {
  static constexpr char typeName[] = "types.WishlistDailyPoint";
};

struct ByGameWishlistTrendPoint : WishlistDay {
  static constexpr char typeName[] = "types.ByGameWishlistTrendPoint";
};

// The answer of `analytics wishlist-trends`.
struct WishlistTrends {
  std::string granularity;
  // The table turns each point into six columns: date, adds, deletes, net, total and purchases.
  std::optional<std::vector<WishlistDailyPoint>> series;

  static constexpr char typeName[] = "types.WishlistTrends";
  static constexpr auto fields = std::make_tuple(json::field("granularity", &WishlistTrends::granularity),
                                                 json::field("series", &WishlistTrends::series));

  output::TableData tableRows() const;
};

// A per-game trend point; unlike TrendPoint it has no returns.
struct ByGameTrendPoint {
  std::string date;
  double revenue = 0;
  std::int64_t units = 0;

  static constexpr char typeName[] = "types.ByGameTrendPoint";
  static constexpr auto fields =
      std::make_tuple(json::field("date", &ByGameTrendPoint::date), json::field("revenue", &ByGameTrendPoint::revenue),
                      json::field("units", &ByGameTrendPoint::units));
};

// One game in the financial comparison. Its capsule, returns and two trend arrays are decoded and
// written in JSON but get no table column.
struct ByGameFinancialItem {
  std::int64_t appID = 0;
  std::string name;
  std::string capsule;
  double revenue = 0;
  std::int64_t units = 0;
  std::int64_t returns = 0;
  double avgPrice = 0;
  std::optional<std::vector<ByGameTrendPoint>> revenueTrends;
  std::optional<std::vector<ByGameTrendPoint>> unitsTrends;

  static constexpr char typeName[] = "types.ByGameFinancialItem";
  static constexpr auto fields = std::make_tuple(
      json::field("appid", &ByGameFinancialItem::appID), json::field("name", &ByGameFinancialItem::name),
      json::field("capsule", &ByGameFinancialItem::capsule), json::field("revenue", &ByGameFinancialItem::revenue),
      json::field("units", &ByGameFinancialItem::units), json::field("returns", &ByGameFinancialItem::returns),
      json::field("avg_price", &ByGameFinancialItem::avgPrice),
      json::field("revenue_trends", &ByGameFinancialItem::revenueTrends),
      json::field("units_trends", &ByGameFinancialItem::unitsTrends));
};

// The answer of `analytics by-game financial`.
struct ByGameFinancial {
  std::optional<std::vector<ByGameFinancialItem>> games;

  static constexpr char typeName[] = "types.ByGameFinancial";
  static constexpr auto fields = std::make_tuple(json::field("games", &ByGameFinancial::games));

  output::TableData tableRows() const;
};

// A game in the wishlist comparison. The table shows only appid, name, totalWishlists and netAdds;
// the daily counts and trends stay in the JSON output.
struct ByGameWishlistItem {
  std::int64_t appID = 0;
  std::string name;
  std::string capsule;
  std::int64_t totalWishlists = 0;
  std::int64_t dailyAdds = 0;
  std::int64_t dailyDeletes = 0;
  std::int64_t netAdds = 0;
  std::int64_t dailyPurchases = 0;
  std::optional<std::vector<ByGameWishlistTrendPoint>> trends;

  static constexpr char typeName[] = "types.ByGameWishlistItem";
  static constexpr auto fields =
      std::make_tuple(json::field("appid", &ByGameWishlistItem::appID), json::field("name", &ByGameWishlistItem::name),
                      json::field("capsule", &ByGameWishlistItem::capsule),
                      json::field("total_wishlists", &ByGameWishlistItem::totalWishlists),
                      json::field("daily_adds", &ByGameWishlistItem::dailyAdds),
                      json::field("daily_deletes", &ByGameWishlistItem::dailyDeletes),
                      json::field("net_adds", &ByGameWishlistItem::netAdds),
                      json::field("daily_purchases", &ByGameWishlistItem::dailyPurchases),
                      json::field("trends", &ByGameWishlistItem::trends));
};

// The answer of `analytics by-game wishlist`.
struct ByGameWishlist {
  std::optional<std::vector<ByGameWishlistItem>> games;

  static constexpr char typeName[] = "types.ByGameWishlist";
  static constexpr auto fields = std::make_tuple(json::field("games", &ByGameWishlist::games));

  output::TableData tableRows() const;
};

// The answer of `analytics review-kpi`; the rates are fractions (0.915 is 91.5 %).
struct ReviewKPI {
  std::int64_t totalReviews = 0;
  std::int64_t totalPositive = 0;
  // Kept as the fraction the server sends; only tableRows scales it by 100.
  double totalPositiveRate = 0;
  std::int64_t purchasedReviews = 0;
  // Decoded and written back, but the only field without a table row.
  std::int64_t purchasedPositive = 0;
  double purchasedPositiveRate = 0;
  // Shown under the label "languages".
  std::int64_t totalLanguages = 0;

  static constexpr char typeName[] = "types.ReviewKPI";
  static constexpr auto fields = std::make_tuple(
      json::field("total_reviews", &ReviewKPI::totalReviews), json::field("total_positive", &ReviewKPI::totalPositive),
      json::field("total_positive_rate", &ReviewKPI::totalPositiveRate),
      json::field("purchased_reviews", &ReviewKPI::purchasedReviews),
      json::field("purchased_positive", &ReviewKPI::purchasedPositive),
      json::field("purchased_positive_rate", &ReviewKPI::purchasedPositiveRate),
      json::field("total_languages", &ReviewKPI::totalLanguages));

  // Six rows, in the order of the fields, without purchasedPositive.
  output::TableData tableRows() const;
};

}  // namespace tovi::types

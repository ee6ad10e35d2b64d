/*
 * Turns decoded creator records into output tables. The profile becomes a key/value table, while
 * the games page, the search hits and the trends become list tables. Money cells go through
 * wholeDollars and counts through decimal. Trend cells look up fixed metric names in each point's
 * map and show "-" when a name is missing. The games page gets one footer row after its items, and
 * the trend table flattens every game's points into rows, skipping games that have no trend.
 */
#include "types/creators.h"

#include <fmt/format.h>

namespace tovi::types {

namespace {

// Creator money comes in whole dollars: "$1234567", "$-5".
std::string wholeDollars(std::int64_t amount) { return fmt::format("${}", amount); }

// Every count cell is std::to_string of the value, so 42 shows "42" and -3 shows "-3", with no
// grouping or unit.
std::string decimal(std::int64_t n) { return std::to_string(n); }

// The metric in decimal; "-" when the point lacks it.
std::string metricCell(const std::optional<std::map<std::string, std::int64_t>>& values, std::string_view metric) {
  // A point whose "vs" map was null or missing shows "-" in every metric column, just like a point
  // that lacks one key.
  if (!values) return "-";
  // The map's key type is std::string with the default comparator, so the view is copied into a
  // string for the lookup.
  const auto found = values->find(std::string(metric));
  return found == values->end() ? "-" : decimal(found->second);
}

}  // namespace

// Sixteen rows in a fixed order. dailyCCUMaxAvg, storeUrlPath, clanAvatar, since, the rankings,
// the partners and the released and pre-release lists are left out of the table.
output::TableData CreatorDetail::tableRows() const {
  const CreatorBase& b = base;
  return keyValueTable({
      {"name", b.name},
      {"total_games", decimal(b.totalGames)},
      {"released", decimal(b.releasedGames)},
      {"pre_release", decimal(b.preReleaseGames)},
      {"dlcs", decimal(b.dlcs)},
      {"gross_revenue", wholeDollars(b.grossRevenue)},
      {"avg_revenue", wholeDollars(b.grossRevenueAvg)},
      {"units_sold", decimal(b.unitsSold)},
      {"avg_units", decimal(b.unitsSoldAvg)},
      {"avg_price", wholeDollars(b.priceAvg)},
      {"steam_rating", decimal(b.steamRatingAvg)},
      {"review_count", decimal(b.reviewCount)},
      {"avg_reviews", decimal(b.reviewCountAvg)},
      {"pos_reviews", decimal(b.positiveReviewCnt)},
      {"daily_ccu_avg", decimal(b.dailyCCUAvg)},
      {"daily_ccu_max", decimal(b.dailyCCUMax)},
  });
}

output::TableData CreatorAppsResponse::tableRows() const {
  // The "revenue" column shows grossRevenue, not the revenue member. price goes through decimal,
  // not wholeDollars, so a price of 20 shows "20" while a revenue of 20 shows "$20".
  output::TableData table = listTable(
      {"appid", "name", "revenue", "price", "units", "reviews", "rating"}, items, [](const CreatorAppItem& a) {
        return std::vector<std::string>{decimal(a.appID),      a.name,           wholeDollars(a.grossRevenue),
                                        decimal(a.price),      decimal(a.units), decimal(a.reviewCnt),
                                        decimal(a.steamRating)};
      });
  // The footer is appended even when items is absent, so an empty page still reads, for example,
  // "Page 2 | 57 results". Six blank cells pad it to the seven headers.
  table.rows.push_back({fmt::format("Page {} | {} results", page, total), "", "", "", "", "", ""});
  return table;
}

output::TableData CreatorSearchList::tableRows() const {
  // Nine columns. The "games" column shows releasedGames, not totalGames. An absent list yields
  // the headers alone, through listTable's optional overload.
  return listTable({"name", "total", "released", "pre_release", "games", "revenue", "units", "reviews", "rating"},
                   items, [](const CreatorSearchItem& c) {
                     return std::vector<std::string>{c.name,
                                                     decimal(c.totalProducts),
                                                     decimal(c.releasedProducts),
                                                     decimal(c.preReleaseProducts),
                                                     decimal(c.releasedGames),
                                                     wholeDollars(c.grossRevenue),
                                                     decimal(c.unitsSold),
                                                     decimal(c.reviewCount),
                                                     decimal(c.steamRatingAvg)};
                   });
}

output::TableData CreatorTimeseries::tableRows() const {
  // The trend metrics shown, in column order; the other metrics are left to JSON and YAML.
  static constexpr std::string_view kMetrics[] = {"revenue_total",  "units_total", "review_cnt_total",
                                                  "wishlist_total", "price_avg",   "daily_ccu_avg_total"};
  // Nine headers match each row: the period label, the app ID and the game name, then the six
  // kMetrics cells in order.
  output::TableData table{{"period", "appid", "name", "revenue", "units", "reviews", "wishlist", "price", "ccu"}, {}};
  // A null or absent array leaves only the headers.
  if (!items) return table;
  for (const CreatorTimeseriesItem& game : *items) {
    // A game with no trend adds no rows at all, not even a row with its name.
    if (!game.trend) continue;
    for (const CreatorTrendPoint& point : *game.trend) {
      std::vector<std::string> row = {point.name, decimal(game.steamAppID), game.name};
      // A point with values {revenue_total: 900, units_total: 30} gives "900" and "30", then "-"
      // for the other four metrics.
      for (const std::string_view metric : kMetrics) row.push_back(metricCell(point.values, metric));
      table.rows.push_back(std::move(row));
    }
  }
  return table;
}

}  // namespace tovi::types

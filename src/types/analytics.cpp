/*
 * Turns each analytics answer into table data for the table output. Answers holding a list give
 * listTable a fixed header row and a lambda that makes one row of cells from one element.
 * Single-record answers give keyValueTable label/value pairs. The local helpers fix each number's
 * text: money with two decimals after a dollar sign, percent with one decimal, changes always
 * signed, and integers in plain decimal.
 */
#include "types/analytics.h"

#include <fmt/format.h>

namespace tovi::types {

namespace {

// "$12.50", "$-12.50".
std::string money(double amount) { return fmt::format("${:.2f}", amount); }
// "3.2%" of a value already in percent.
std::string percent(double value) { return fmt::format("{:.1f}%", value); }
// "+12.3%", "-3.0%": a change, always signed.
std::string signedPercent(double value) { return fmt::format("{:+.1f}%", value); }

// Plain base 10 with no grouping, so 1234567 stays "1234567".
std::string decimal(std::int64_t n) { return std::to_string(n); }

}  // namespace

output::TableData AnalyticsGameList::tableRows() const {
  return listTable({"appid", "name"}, items, [](const AnalyticsGame& g) {
    return std::vector<std::string>{decimal(g.appID), g.name};
  });
}

output::TableData AnalyticsOverview::tableRows() const {
  // The KPI's returnRate already holds percent, so it goes to percent unscaled: 4.5 prints as
  // "4.5%". The period reads "start ~ end (30d)" for a 30-day span.
  std::vector<std::pair<std::string, std::string>> rows = {
      {"period", fmt::format("{} ~ {} ({}d)", period.startDate, period.endDate, period.days)},
      {"total_revenue", money(kpi.totalRevenue)},
      {"total_units", decimal(kpi.totalUnits)},
      {"total_activated", decimal(kpi.totalActivated)},
      {"avg_price", money(kpi.avgPrice)},
      {"return_rate", percent(kpi.returnRate)},
      {"active_games", decimal(kpi.activeGames)},
      {"active_countries", decimal(kpi.activeCountries)},
      {"active_days", decimal(kpi.activeDays)},
  };
  // With no comparison the table keeps its nine rows. avgPriceChangePct never gets a row, whether
  // or not a comparison is present.
  if (comparison) {
    rows.emplace_back("revenue_change", signedPercent(comparison->revenueChangePct));
    rows.emplace_back("units_change", signedPercent(comparison->unitsChangePct));
  }
  return keyValueTable(std::move(rows));
}

output::TableData AnalyticsTrends::tableRows() const {
  return listTable({"date", "revenue", "units", "returns"}, series, [](const TrendPoint& p) {
    return std::vector<std::string>{p.date, money(p.revenue), decimal(p.units), decimal(p.returns)};
  });
}

output::TableData WishlistKPI::tableRows() const {
  return keyValueTable({
      {"total_wishlists", decimal(totalWishlists)},
      {"net_adds", decimal(netAdds)},
      {"daily_adds", decimal(dailyAdds)},
      {"daily_deletes", decimal(dailyDeletes)},
      {"daily_purchases", decimal(dailyPurchases)},
  });
}

output::TableData WishlistTrends::tableRows() const {
  // The net column prints the server's netAdds; it is not computed here from adds minus deletes.
  // The total column is that day's numWishlists.
  return listTable({"date", "adds", "deletes", "net", "total", "purchases"}, series, [](const WishlistDailyPoint& p) {
    return std::vector<std::string>{p.date,
                                    decimal(p.dailyAdds),
                                    decimal(p.dailyDeletes),
                                    decimal(p.netAdds),
                                    decimal(p.numWishlists),
                                    decimal(p.dailyPurchases)};
  });
}

output::TableData ByGameFinancial::tableRows() const {
  // avg_price is the server's own value, not revenue divided by units. returns and both trend
  // arrays get no column.
  return listTable({"appid", "name", "revenue", "units", "avg_price"}, games, [](const ByGameFinancialItem& g) {
    return std::vector<std::string>{decimal(g.appID), g.name, money(g.revenue), decimal(g.units), money(g.avgPrice)};
  });
}

output::TableData ByGameWishlist::tableRows() const {
  return listTable({"appid", "name", "wishlists", "net_adds"}, games, [](const ByGameWishlistItem& g) {
    return std::vector<std::string>{decimal(g.appID), g.name, decimal(g.totalWishlists), decimal(g.netAdds)};
  });
}

// The review rates arrive as fractions, so they are scaled by 100 first: 0.915 becomes 91.5 and
// prints as "91.5%". purchasedPositive gets no row.
output::TableData ReviewKPI::tableRows() const {
  return keyValueTable({
      {"total_reviews", decimal(totalReviews)},
      {"total_positive", decimal(totalPositive)},
      {"positive_rate", percent(totalPositiveRate * 100)},
      {"purchased_reviews", decimal(purchasedReviews)},
      {"purchased_positive_rate", percent(purchasedPositiveRate * 100)},
      {"languages", decimal(totalLanguages)},
  });
}

}  // namespace tovi::types

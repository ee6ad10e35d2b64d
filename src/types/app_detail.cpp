/*
 * Lays out a game's details as label/value rows for the table output. It gives thirteen rows from
 * the base data, plus eight sales and review rows only when released is present. Absent developer
 * and publisher lists are passed on as empty lists. An empty languages list shows as "-".
 */
#include "types/app_detail.h"

#include <fmt/format.h>

#include "text/quote.h"
#include "types/cells.h"

namespace tovi::types {

output::TableData AppDetail::tableRows() const {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"appid", std::to_string(base.appID)},
      {"name", base.name},
      {"type", appTypeDisplay(base.type)},
      {"developers", bracketList(base.developers.value_or(std::vector<std::string>{}))},
      {"publishers", bracketList(base.publishers.value_or(std::vector<std::string>{}))},
      {"release_date", fmtDate(base.release.steamReleaseDate)},
      {"followers", std::to_string(base.follower)},
      {"wishlists", std::to_string(base.wishlist)},
      {"genres", intsOrDash(base.genres)},
      {"tagids", intsOrDash(base.tagIDs)},
      {"languages", base.languages.empty() ? "-" : fmt::format("{}", fmt::join(base.languages, ", "))},
      {"ai_content", boolCell(base.hasAiContentDisclosure)},
      {"ai_content_disclosure", text::quote(base.aiContentDisclosure)},
  };
  // A game marked free, or one whose price is zero or below, shows "Free"; any other price in
  // cents goes through dollars. positiveReviewCount is optional, so it goes through intOrDash.
  if (released) {
    const AppReleased& r = *released;
    rows.insert(rows.end(), {
                                {"price", r.isFree || r.price <= 0 ? "Free" : dollars(r.price)},
                                {"gross_revenue", std::to_string(r.grossRevenue)},
                                {"units_sold", std::to_string(r.unitsSold)},
                                {"review_count", std::to_string(r.reviewCount)},
                                {"positive_reviews", intOrDash(r.positiveReviewCount)},
                                {"review_score", reviewScoreDisplay(r.reviewScore)},
                                {"daily_ccu_avg", std::to_string(r.dailyCCUAvg)},
                                {"daily_ccu_max", std::to_string(r.dailyCCUMax)},
                            });
  }
  return keyValueTable(std::move(rows));
}

}  // namespace tovi::types

/*
 * Renders a tag analysis through keyValueTable, with two local helpers choosing each figure's
 * text: numberOrDash for counts and money for revenue and prices.
 */
#include "types/tags.h"

#include <string>

#include "types/cells.h"

namespace tovi::types {

namespace {

// Zero maps to "-", so a real zero and a missing figure look the same; other values keep their
// sign, e.g. -5 prints "-5".
std::string numberOrDash(std::int64_t n) { return n == 0 ? "-" : std::to_string(n); }

// Built on numberOrDash, so a zero amount prints "$-" and 1200 prints "$1200", unscaled.
std::string money(std::int64_t n) { return "$" + numberOrDash(n); }

}  // namespace

output::TableData TagAnalysis::tableRows() const {
  return keyValueTable({
      {"tagid", std::to_string(tagID)},
      {"games (released)", std::to_string(gameCountRel)},
      {"games (pre-release)", std::to_string(gameCountPre)},
      {"revenue (total)", money(revenue)},
      {"revenue (avg)", money(revenueAvg)},
      {"units (total)", numberOrDash(units)},
      {"units (avg)", numberOrDash(unitsAvg)},
      {"avg price", money(priceAvg)},
      {"review count", numberOrDash(reviewCnt)},
      {"avg review count", numberOrDash(reviewCntAvg)},
      {"positive reviews", numberOrDash(posReviewCnt)},
      {"avg positive reviews", numberOrDash(posReviewCntAvg)},
      {"steam rating avg", std::to_string(steamRatingAvg)},
      {"daily ccu avg", numberOrDash(dailyCCUAvg)},
      {"daily ccu avg (avg)", numberOrDash(dailyCCUAvgAvg)},
      {"success ratio", numberOrDash(successRatio)},
  });
}

}  // namespace tovi::types

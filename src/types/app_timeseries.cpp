/*
 * Renders both time-series answers as the same twelve-column table; only the second header
 * differs. One template serves both point types, because their fields share names and differ only
 * in the width of the review counts.
 */
#include "types/app_timeseries.h"

#include "types/cells.h"

namespace tovi::types {

namespace {

template <class Point>
output::TableData timeseriesTable(std::string reviewsHeader, const std::optional<std::vector<Point>>& points) {
  // Null and empty series both give a TableData with neither headers nor rows.
  if (!points || points->empty()) return {};
  return listTable({"date", std::move(reviewsHeader), "+reviews", "p_reviews", "p_+reviews", "units", "revenue",
                    "followers", "wishlist", "price", "origin", "ccu"},
                   *points, [](const Point& p) {
                     // Cells must stay in header order. Each optional figure goes through
                     // intOrDash, and price and origin print as raw cents, not through dollars.
                     return std::vector<std::string>{p.point,
                                                     intOrDash(p.reviewCnt),
                                                     intOrDash(p.posReviewCnt),
                                                     intOrDash(p.purchasedReviewCnt),
                                                     intOrDash(p.purchasedPosReviewCnt),
                                                     intOrDash(p.units),
                                                     intOrDash(p.revenue),
                                                     intOrDash(p.follower),
                                                     intOrDash(p.wishlist),
                                                     intOrDash(p.price),
                                                     intOrDash(p.priceOrigin),
                                                     intOrDash(p.dailyCCUAvg)};
                   });
}

}  // namespace

output::TableData TimeseriesResponse::tableRows() const { return timeseriesTable("reviews", timeseries); }

// Snapshot points hold 64-bit review counts; the columns are otherwise the same.
output::TableData TimeseriesSnapshotResponse::tableRows() const { return timeseriesTable("reviews(cum)", timeseries); }

}  // namespace tovi::types

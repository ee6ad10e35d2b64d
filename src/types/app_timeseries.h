// A game's daily time series (`apps timeseries`) and its cumulative snapshot (`apps timeseries-snapshot`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/bind.h"
#include "output/table_data.h"

namespace tovi::types {

// One point in time; Count is the width of the review counts (cumulative ones need 64 bits).
template <class Count>
struct TimeseriesPointOf {
  std::string point;  // as the service writes it
  // All four review counts use Count, so they are 32-bit in TimeseriesPoint and 64-bit in
  // TimeseriesSnapshotPoint; the other figures have fixed widths.
  std::optional<Count> reviewCnt;
  std::optional<Count> posReviewCnt;
  // The purchased counts fill the "p_reviews" and "p_+reviews" columns of the table.
  std::optional<Count> purchasedReviewCnt;
  std::optional<Count> purchasedPosReviewCnt;
  // Each figure is optional and marked omitEmpty, so a point may carry any subset of them; only
  // point lacks omitEmpty.
  std::optional<std::int64_t> units;
  // Revenue and units are 64-bit in both point types, whatever Count is.
  std::optional<std::int64_t> revenue;
  std::optional<std::int64_t> follower;
  std::optional<std::int64_t> wishlist;
  std::optional<std::int32_t> price;        // US cents
  std::optional<std::int32_t> priceOrigin;  // US cents
  std::optional<std::int32_t> dailyCCUAvg;

  // The member pointers name the base template, so both derived point types reuse this list
  // unchanged and add only a typeName.
  static constexpr auto fields = std::make_tuple(
      json::field("point", &TimeseriesPointOf::point),
      json::field("review_cnt", &TimeseriesPointOf::reviewCnt, json::omitEmpty),
      json::field("pos_review_cnt", &TimeseriesPointOf::posReviewCnt, json::omitEmpty),
      json::field("purchased_review_cnt", &TimeseriesPointOf::purchasedReviewCnt, json::omitEmpty),
      json::field("purchased_pos_review_cnt", &TimeseriesPointOf::purchasedPosReviewCnt, json::omitEmpty),
      json::field("units", &TimeseriesPointOf::units, json::omitEmpty),
      json::field("revenue", &TimeseriesPointOf::revenue, json::omitEmpty),
      json::field("follower", &TimeseriesPointOf::follower, json::omitEmpty),
      json::field("wishlist", &TimeseriesPointOf::wishlist, json::omitEmpty),
      json::field("price", &TimeseriesPointOf::price, json::omitEmpty),
      json::field("price_origin", &TimeseriesPointOf::priceOrigin, json::omitEmpty),
      json::field("daily_ccu_avg", &TimeseriesPointOf::dailyCCUAvg, json::omitEmpty));
};

// Daily points of `apps timeseries`, with 32-bit review counts.
struct TimeseriesPoint : TimeseriesPointOf<std::int32_t> {
  static constexpr char typeName[] = "types.TimeseriesPoint";
};

// Points of `apps timeseries-snapshot`, whose review counts are int64.
struct TimeseriesSnapshotPoint : TimeseriesPointOf<std::int64_t> {
  static constexpr char typeName[] = "types.TimeseriesSnapshotPoint";
};

// Shown in JSON and YAML output only.
struct TimeseriesSummary {
  // The only summary field without omitEmpty.
  std::int64_t dataPoints = 0;
  // Totals stay unset when the service leaves them out.
  std::optional<std::int64_t> totalReviews;
  // The averages are 32-bit, while the totals are 64-bit.
  std::optional<std::int32_t> avgDailyReviews;
  std::optional<std::int64_t> totalFollowers;
  std::optional<std::int64_t> totalWishlist;
  std::optional<std::int64_t> totalUnits;
  std::optional<std::int64_t> totalRevenue;
  std::optional<std::int32_t> avgDailyCCU;

  static constexpr char typeName[] = "types.TimeseriesSummary";
  static constexpr auto fields =
      std::make_tuple(json::field("data_points", &TimeseriesSummary::dataPoints),
                      json::field("total_reviews", &TimeseriesSummary::totalReviews, json::omitEmpty),
                      json::field("avg_daily_reviews", &TimeseriesSummary::avgDailyReviews, json::omitEmpty),
                      json::field("total_followers", &TimeseriesSummary::totalFollowers, json::omitEmpty),
                      json::field("total_wishlist", &TimeseriesSummary::totalWishlist, json::omitEmpty),
                      json::field("total_units", &TimeseriesSummary::totalUnits, json::omitEmpty),
                      json::field("total_revenue", &TimeseriesSummary::totalRevenue, json::omitEmpty),
                      json::field("avg_daily_ccu", &TimeseriesSummary::avgDailyCCU, json::omitEmpty));
};

// The answer of `apps timeseries`: the app, the date range, the granularity as sent, the points
// and an optional summary.
struct TimeseriesResponse {
  // 32-bit here, unlike the 64-bit ids of the list types.
  std::int32_t appID = 0;
  std::string gameName;
  // Both dates stay strings; nothing here parses or checks them.
  std::string startDate;
  std::string endDate;
  // Written back as sent; the table has no column for it.
  std::string granularity;
  std::optional<std::vector<TimeseriesPoint>> timeseries;
  // Never read by tableRows; only structured output carries it.
  std::optional<TimeseriesSummary> summary;

  static constexpr char typeName[] = "types.TimeseriesResponse";
  static constexpr auto fields = std::make_tuple(
      json::field("appid", &TimeseriesResponse::appID), json::field("game_name", &TimeseriesResponse::gameName),
      json::field("start_date", &TimeseriesResponse::startDate), json::field("end_date", &TimeseriesResponse::endDate),
      json::field("granularity", &TimeseriesResponse::granularity),
      json::field("timeseries", &TimeseriesResponse::timeseries),
      json::field("summary", &TimeseriesResponse::summary, json::omitEmpty));

  // One row per point; no headers at all when there are no points.
  output::TableData tableRows() const;
};

// The answer of `apps timeseries-snapshot`. It is like TimeseriesResponse, but has data_mode
// instead of granularity and no summary.
struct TimeseriesSnapshotResponse {
  // appid, game_name and the dates are not shown in the table; only the points are.
  std::int32_t appID = 0;
  std::string gameName;
  std::string startDate;
  std::string endDate;
  // Kept as the text the service sends; nothing here interprets it.
  std::string dataMode;
  std::optional<std::vector<TimeseriesSnapshotPoint>> timeseries;

  static constexpr char typeName[] = "types.TimeseriesSnapshotResponse";
  // No field here is omitEmpty.
  static constexpr auto fields = std::make_tuple(json::field("appid", &TimeseriesSnapshotResponse::appID),
                                                 json::field("game_name", &TimeseriesSnapshotResponse::gameName),
                                                 json::field("start_date", &TimeseriesSnapshotResponse::startDate),
                                                 json::field("end_date", &TimeseriesSnapshotResponse::endDate),
                                                 json::field("data_mode", &TimeseriesSnapshotResponse::dataMode),
                                                 json::field("timeseries", &TimeseriesSnapshotResponse::timeseries));

  // As TimeseriesResponse's, the review column headed "reviews(cum)".
  output::TableData tableRows() const;
};

}  // namespace tovi::types

// A tag's aggregated game figures over a date range: the answer of `tags analysis`.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "json/bind.h"
#include "output/table_data.h"

namespace tovi::types {

// Money values as the service sends them, unscaled.
struct TagAnalysis {
  std::int32_t tagID = 0;
  std::uint64_t gameCountRel = 0;
  std::uint64_t gameCountPre = 0;
  std::int64_t revenue = 0;
  std::int64_t revenueAvg = 0;
  std::int64_t units = 0;
  std::int64_t unitsAvg = 0;
  std::int64_t priceAvg = 0;
  std::int64_t reviewCnt = 0;
  std::int64_t reviewCntAvg = 0;
  std::int64_t posReviewCnt = 0;
  std::int64_t posReviewCntAvg = 0;
  std::int64_t steamRatingAvg = 0;
  std::int64_t dailyCCUAvg = 0;
  std::int64_t dailyCCUAvgAvg = 0;
  std::int64_t successRatio = 0;
  std::optional<std::vector<std::int64_t>> genres;  // not shown in the table

  static constexpr char typeName[] = "types.TagAnalysis";
  static constexpr auto fields = std::make_tuple(
      json::field("tagid", &TagAnalysis::tagID), json::field("game_count_rel", &TagAnalysis::gameCountRel),
      json::field("game_count_pre", &TagAnalysis::gameCountPre), json::field("revenue_total", &TagAnalysis::revenue),
      json::field("revenue_avg", &TagAnalysis::revenueAvg), json::field("units_total", &TagAnalysis::units),
      json::field("units_avg", &TagAnalysis::unitsAvg), json::field("price_avg", &TagAnalysis::priceAvg),
      json::field("review_cnt_total", &TagAnalysis::reviewCnt),
      json::field("review_cnt_avg", &TagAnalysis::reviewCntAvg),
      json::field("pos_review_cnt_total", &TagAnalysis::posReviewCnt),
      json::field("pos_review_cnt_avg", &TagAnalysis::posReviewCntAvg),
      json::field("steam_rating_avg", &TagAnalysis::steamRatingAvg),
      json::field("daily_ccu_avg_total", &TagAnalysis::dailyCCUAvg),
      json::field("daily_ccu_avg_avg", &TagAnalysis::dailyCCUAvgAvg),
      json::field("success_ratio", &TagAnalysis::successRatio), json::field("genres", &TagAnalysis::genres));

  // Sixteen rows; zero figures show as "-", money with a "$" in front.
  output::TableData tableRows() const;
};

}  // namespace tovi::types

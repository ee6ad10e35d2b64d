// User reviews: the answers of `reviews get` (one review) and `reviews list` (a page of them).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/bind.h"
#include "output/table_data.h"

namespace tovi::types {

struct MCPReview {
  std::int64_t reviewID = 0;
  std::int64_t appID = 0;
  std::string timestampCreated;  // the service's own text form, shown as it is
  std::string language;
  bool votedUp = false;
  bool steamPurchase = false;
  bool receivedForFree = false;
  bool writtenDuringEarlyAccess = false;
  std::string review;

  static constexpr char typeName[] = "types.MCPReview";
  static constexpr auto fields = std::make_tuple(
      json::field("rid", &MCPReview::reviewID), json::field("steam_appid", &MCPReview::appID),
      json::field("timestamp_created", &MCPReview::timestampCreated), json::field("language", &MCPReview::language),
      json::field("voted_up", &MCPReview::votedUp), json::field("steam_purchase", &MCPReview::steamPurchase),
      json::field("received_for_free", &MCPReview::receivedForFree),
      json::field("written_during_early_access", &MCPReview::writtenDuringEarlyAccess),
      json::field("review", &MCPReview::review));

  // Nine rows; the review's text quoted, so that it stays on one line.
  output::TableData tableRows() const;
};

struct MCPReviewListResponse {
  std::int64_t total = 0;  // JSON and YAML only
  std::optional<std::vector<MCPReview>> reviews;

  static constexpr char typeName[] = "types.MCPReviewListResponse";
  static constexpr auto fields = std::make_tuple(json::field("total", &MCPReviewListResponse::total),
                                                 json::field("reviews", &MCPReviewListResponse::reviews));

  // One row per review: rid, appid, voted_up, language, timestamp, review.
  output::TableData tableRows() const;
};

}  // namespace tovi::types

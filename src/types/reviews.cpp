/*
 * Renders review records as tables through the shared cell helpers: one review as label/value rows
 * via keyValueTable, a page as one row per review via listTable, with every review text passed
 * through text::quote.
 */
#include "types/reviews.h"

#include <string>

#include "text/quote.h"
#include "types/cells.h"

namespace tovi::types {

output::TableData MCPReview::tableRows() const {
  return keyValueTable({
      {"rid", std::to_string(reviewID)},
      {"appid", std::to_string(appID)},
      {"voted_up", boolCell(votedUp)},
      {"steam_purchase", boolCell(steamPurchase)},
      {"received_for_free", boolCell(receivedForFree)},
      {"written_during_early_access", boolCell(writtenDuringEarlyAccess)},
      {"language", language},
      {"timestamp", timestampCreated},
      {"review", text::quote(review)},
  });
}

output::TableData MCPReviewListResponse::tableRows() const {
  // The list drops the purchase, free-copy and early-access flags that the single view shows, and
  // it passes the optional reviews vector to listTable unchanged.
  return listTable({"rid", "appid", "voted_up", "language", "timestamp", "review"}, reviews, [](const MCPReview& r) {
    return std::vector<std::string>{std::to_string(r.reviewID), std::to_string(r.appID),
                                    boolCell(r.votedUp),        r.language,
                                    r.timestampCreated,         text::quote(r.review)};
  });
}

}  // namespace tovi::types

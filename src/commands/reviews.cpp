/*
 * Builds the reviews group: `list <appid>` sends filter, sort and paging flags as query parameters
 * of a GET on the app's reviews, and `get <rid>` fetches one review by ID. Text flags go out when
 * non-empty and the other flags only when given, as the handler's chain shows. exactArgs(1) on
 * both leaves guarantees the args[0] the handlers read.
 */
#include "commands/reviews.h"

#include "commands/groups.h"
#include "commands/leaf.h"
#include "types/reviews.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newReviewsCommand() {
  auto reviews = newGroup(kReviewsGroup);

  // No value is checked here: the dates, the sort and the "(1-100)" of --limit are the service's rules.
  addLeaf<types::MCPReviewListResponse>(
      *reviews,
      {"list <appid>", "Get game review list", "Get user reviews for a game. Corresponding MCP: steam_review_list",
       cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        // order and dir have non-empty defaults, so timestamp_created and DESC are always sent.
        // limit and offset use ifSet, so their 20 and 0 defaults are only shown in help and never
        // sent. The switches are sent only when passed, including an explicit false.
        return Request::get(cmd, "/api/v1/apps/" + cliutil::pathArg("app id", args[0]) + "/reviews")
            .ifNonEmpty("language", "language")
            .ifSet("voted-up", "voted_up")
            .ifSet("purchased", "steam_purchase")
            .ifNonEmpty("date-from", "date_from")
            .ifNonEmpty("date-to", "date_to")
            .ifNonEmpty("order", "order_by")
            .ifNonEmpty("dir", "order_dir")
            .ifSet("limit", "limit")
            .ifSet("offset", "offset");
      })
      .flags()
      .addText("language", 'l', "", "Review language")
      .addBool("voted-up", '\0', false, "Positive only")
      .addBool("purchased", '\0', false, "Purchased only")
      .addText("date-from", '\0', "", "Start date (YYYY-MM-DD)")
      .addText("date-to", '\0', "", "End date (YYYY-MM-DD)")
      .addText("order", '\0', "timestamp_created", "Sort field: timestamp_created, rid")
      .addText("dir", '\0', "DESC", "Sort order: ASC, DESC")
      .addInt("limit", '\0', 20, "Max results (1-100)")
      .addInt("offset", '\0', 0, "Offset");

  // This leaf declares no flags, so its request carries only the path.
  addLeaf<types::MCPReview>(
      *reviews,
      {"get <rid>", "Get single review detail", "Get a single review by Review ID. Corresponding MCP: steam_review_get",
       cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        // pathArg receives the review ID under the label "review id".
        return Request::get(cmd, "/api/v1/reviews/" + cliutil::pathArg("review id", args[0]));
      });

  return reviews;
}

}  // namespace tovi::commands

/*
 * Builds the reviews group with two GET leaves: `list <appid>` reads a game's reviews with
 * optional filters, sort and paging, and `get <rid>` reads one review. Each leaf takes exactly one
 * positional argument, which the handler puts into the path through pathArg. Only `list` declares
 * parameters, and they are passed to the service without local checks.
 */
#include "commands/gamedata/reviews.h"

#include "cli/args.h"
#include "commands/gamedata/groups.h"
#include "commands/gamedata/leaf.h"
#include "types/reviews.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newReviewsCommand(const cliutil::Context& context) {
  auto reviews = cliutil::newGroup(kReviewsGroup);

  // No value is checked here: the dates, the sort and the "(1-100)" of --limit are the service's rules.
  addLeaf<types::MCPReviewListResponse>(
      context, *reviews,
      {"list <appid>",
       "Get game review list",
       "Get user reviews for a game. Corresponding MCP: steam_review_list",
       cli::exactArgs(1),
       {textParam("language", "language", "", "Review language").withShorthand('l'),
        boolParam("voted-up", "voted_up", false, "Positive only"),
        boolParam("purchased", "steam_purchase", false, "Purchased only"),
        textParam("date-from", "date_from", "", "Start date (YYYY-MM-DD)"),
        textParam("date-to", "date_to", "", "End date (YYYY-MM-DD)"),
        textParam("order", "order_by", "timestamp_created", "Sort field: timestamp_created, rid"),
        textParam("dir", "order_dir", "DESC", "Sort order: ASC, DESC"),
        intParam("limit", "limit", 20, "Max results (1-100)"), intParam("offset", "offset", 0, "Offset")}},
      [](const cli::Command&, const Args& args) {
        // args[0] is always present because exactArgs(1) rejects any other argument count before
        // the handler runs; the "app id" label names the argument for pathArg.
        return Request::get("/api/v1/apps/" + pathArg("app id", args[0]) + "/reviews");
      });

  // With no parameter table, the review ID in the path is the only input this request carries.
  addLeaf<types::MCPReview>(
      context, *reviews,
      {"get <rid>", "Get single review detail", "Get a single review by Review ID. Corresponding MCP: steam_review_get",
       cli::exactArgs(1)},
      [](const cli::Command&, const Args& args) {
        // As in `list`, exactArgs(1) guarantees that args[0] exists.
        return Request::get("/api/v1/reviews/" + pathArg("review id", args[0]));
      });

  return reviews;
}

}  // namespace tovi::commands::gamedata

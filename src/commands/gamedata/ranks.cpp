/*
 * Builds the ranks group and its single `get` leaf, a GET to /api/v1/ranks. Each parameter row
 * both declares a flag and says how its value reaches the request, so the handler only supplies
 * the path. `type` and `range` are required and always sent. `language` defaults to English, and
 * `released` is a switch.
 */
#include "commands/gamedata/ranks.h"

#include "commands/gamedata/groups.h"
#include "commands/gamedata/leaf.h"
#include "types/ranks.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newRanksCommand(const cliutil::Context& context) {
  // The group takes its use and help texts from the kRanksGroup spec; the leaf below is attached
  // to it.
  auto ranks = cliutil::newGroup(kRanksGroup);

  // No argument check: words after `get` are accepted and ignored.
  addLeaf<types::AppRankList>(
      context, *ranks,
      {"get",
       "Get leaderboard",
       "Get Steam game rankings. Corresponding MCP: steam_rank_get\n\n"
       "Available types:\n"
       "  Released: topselling, mostplayed, niche_masterpieces, top_review\n"
       "  Unreleased: top_wishlist, popular_upcoming, recent_update\n\n"
       "Time range: daily, weekly, monthly",
       nullptr,
       {textParam("type", "type", "",
                  "Rank type (required): topselling, mostplayed, niche_masterpieces, top_review, top_wishlist, "
                  "popular_upcoming, recent_update")
            .withShorthand('t')
            .sent(Send::always)
            .markRequired(),
        textParam("range", "range", "", "Time range (required): daily, weekly, monthly")
            .withShorthand('r')
            .sent(Send::always)
            .markRequired(),
        textParam("language", "language", "English", "Language").withShorthand('l'),
        boolParam("released", "is_released", false, "Released only")}},
      [](const cli::Command&, const Args&) { return Request::get("/api/v1/ranks"); });

  // Ownership of the group, with its leaf, passes to the caller.
  return ranks;
}

}  // namespace tovi::commands::gamedata

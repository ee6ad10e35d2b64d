/*
 * Builds the ranks group with its `get` leaf. The handler chains Request calls that copy flags
 * into the query, and the flags are declared on the command addLeaf returns. Each name in the
 * handler must match a declared flag, or Request::flag throws when the command runs.
 */
#include "commands/ranks.h"

#include "commands/groups.h"
#include "commands/leaf.h"
#include "types/ranks.h"

namespace tovi::commands {

std::unique_ptr<cli::Command> newRanksCommand() {
  auto ranks = newGroup(kRanksGroup);

  // No argument check: words after `get` are accepted and ignored.
  addLeaf<types::AppRankList>(
      *ranks,
      {"get", "Get leaderboard",
       "Get Steam game rankings. Corresponding MCP: steam_rank_get\n\n"
       "Available types:\n"
       "  Released: topselling, mostplayed, niche_masterpieces, top_review\n"
       "  Unreleased: top_wishlist, popular_upcoming, recent_update\n\n"
       "Time range: daily, weekly, monthly",
       nullptr},
      [](const cli::Command& cmd, const Args&) {
        // type and range are always sent. language is sent unless it is empty, so its English
        // default goes out unless the user passes --language "". released is sent only when given
        // on the command line.
        return Request::get(cmd, "/api/v1/ranks")
            .always("type", "type")
            .always("range", "range")
            .ifNonEmpty("language", "language")
            .ifSet("released", "is_released");
      })
      .flags()
      .addText("type", 't', "",
               "Rank type (required): topselling, mostplayed, niche_masterpieces, top_review, top_wishlist, "
               "popular_upcoming, recent_update")
      .addText("range", 'r', "", "Time range (required): daily, weekly, monthly")
      .addText("language", 'l', "English", "Language")
      .addBool("released", '\0', false, "Released only")
      .markRequired("type")
      .markRequired("range");

  // The caller takes ownership of the group.
  return ranks;
}

}  // namespace tovi::commands

// The query group: pool overview, one profile, profile search and Layer-1 dimension statistics.
#include <array>
#include <string>

#include "cliutil/checks.h"
#include "commands/zlt/leaves.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/request_flags.h"
#include "types/zlt_query.h"

namespace tovi::zlt {
namespace {

constexpr auto kSearchParams = whenSet(std::to_array<Param>({
    textParam("tag", "tag", "", "Steam tag name"),
    floatParam("tag-min-hours", "tag_min_hours", 0, "Min hours on tag"),
    intParam("tag-min-games", "tag_min_games", 0, "Min games on tag"),
    boolParam("compact", "compact", true, "Compact output"),
    intParam("limit", "limit", 20, "Max results (1-200)"),
    intParam("offset", "offset", 0, "Offset"),
    kLayer1MinParam,
}));

}  // namespace

void addQueryCommands(cli::Command& query) {
  addPanelLeaf<types::ZLTStats>(
      query,
      {"stats", "Get ZLT pool overview",
       "Return total profiles, distinct count, source/model_tag distributions. MCP: zlt_stats", cli::noArgs()},
      [](const cli::Command& cmd, const Args&) { return zltGet(cmd, "/stats"); });

  addPanelLeaf<types::ZLTProfileDetail>(
      query,
      {"profile-detail <user_id>", "Get single profile detail",
       "Get full persona profile by source_uid. MCP: zlt_profiles_get", cli::exactArgs(1),
       whenSet({textParam("model-tag", "model_tag", "", "Model tag (e.g. zlt-2606)"),
                textParam("source", "source", "", "Source platform (pdx_forum/steam_review/steam_community)")})},
      [](const cli::Command& cmd, const Args& args) {
        return zltGet(cmd, "/profiles/" + pathArg("user_id", args[0]));
      });

  addPanelLeaf<types::ZLTProfileSearchResponse>(
      query,
      {"profile-search", "Search/filter profiles",
       "Multi-criteria profile search with Layer1 min scores, tags, genres. MCP: zlt_profiles_search", cli::noArgs(),
       cliutil::joinParams({kPoolFilters, kSearchParams})},
      [](const cli::Command& cmd, const Args&) {
        cliutil::checkIntRange(cmd, "limit", 1, 200);
        cliutil::checkIntMin(cmd, "offset", 0);
        return zltPost(cmd, "/profiles/search");
      });

  addPanelLeaf<types::ZLTDimensionStats>(
      query,
      {"dimension-stats", "Get Layer1 dimension distribution stats",
       "Return n/mean/std/min/max for 16 Layer1 dimensions by tier. MCP: zlt_dimensions_stats", cli::noArgs(),
       {kSourceParam, kModelTagParam}},
      [](const cli::Command& cmd, const Args&) { return zltGet(cmd, "/dimensions/stats"); });
}

}  // namespace tovi::zlt

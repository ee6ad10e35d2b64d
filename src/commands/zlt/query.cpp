/*
 * Registers the query group's four leaves. Each builds a GET or POST under the panel prefix that
 * carries the response language. Profile search joins the pool filters to its own rows, all sent
 * only when set, and checks limit and offset before it builds its request.
 */
#include "commands/zlt/query.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>

#include "cli/args.h"
#include "cliutil/checks.h"
#include "commands/zlt/layer1_min.h"
#include "commands/zlt/panel.h"
#include "types/zlt_query.h"

namespace tovi::commands::zlt {
namespace {

// The default 20 is never sent: searchParams wraps this row in whenSet, so an unset --limit leaves
// the choice to the service.
constexpr Param kLimitParam = intParam("limit", "limit", 20, "Max results (1-200)");
constexpr Param kOffsetParam = intParam("offset", "offset", 0, "Offset");

// compact defaults to true but goes out only when given, e.g. --compact=false; --layer1-min
// reaches the body through applyLayer1Min, not as a plain row.
auto searchParams() {
  return whenSet(std::to_array<Param>({
      textParam("tag", "tag", "", "Steam tag name"),
      floatParam("tag-min-hours", "tag_min_hours", 0, "Min hours on tag"),
      intParam("tag-min-games", "tag_min_games", 0, "Min games on tag"),
      boolParam("compact", "compact", true, "Compact output"),
      kLimitParam,
      kOffsetParam,
      kLayer1MinParam,
  }));
}

}  // namespace

void addQueryCommands(const cliutil::Context& context, const task::PanelOptions& panel, cli::Command& query) {
  addPanelLeaf<types::ZLTStats>(
      context, query,
      {"stats", "Get ZLT pool overview",
       "Return total profiles, distinct count, source/model_tag distributions. MCP: zlt_stats", cli::noArgs()},
      [&panel](const cli::Command&, const Args&) { return zltGet(panel, "/stats"); });

  addPanelLeaf<types::ZLTProfileDetail>(
      context, query,
      {"profile-detail <user_id>", "Get single profile detail",
       "Get full persona profile by source_uid. MCP: zlt_profiles_get", cli::exactArgs(1),
       whenSet({textParam("model-tag", "model_tag", "", "Model tag (e.g. zlt-2606)"),
                textParam("source", "source", "", "Source platform (pdx_forum/steam_review/steam_community)")})},
      [&panel](const cli::Command&, const Args& args) {
        // args[0] always exists here because the leaf declares exactArgs(1).
        return zltGet(panel, "/profiles/" + pathArg("user_id", args[0]));
      });

  addPanelLeaf<types::ZLTProfileSearchResponse>(
      context, query,
      {"profile-search", "Search/filter profiles",
       "Multi-criteria profile search with Layer1 min scores, tags, genres. MCP: zlt_profiles_search", cli::noArgs(),
       cliutil::joinParams({poolFilters(), searchParams()})},
      [&panel](const cli::Command& rows, const Args&) {
        // These checks run while the request is built, and addPanelLeaf builds before it obtains a
        // client, so a limit such as 0 or 500 fails without contacting the service.
        cliutil::checkIntRange(kLimitParam.flag, cliutil::rowValue<std::int64_t>(rows, kLimitParam), 1, 200);
        // Offsets from 0 up are accepted; -1 fails.
        cliutil::checkIntMin(kOffsetParam.flag, cliutil::rowValue<std::int64_t>(rows, kOffsetParam), 0);
        return zltPost(panel, "/profiles/search");
      });

  // These rows are not wrapped in whenSet, but kSourceParam and kModelTagParam already carry
  // Send::ifSet.
  addPanelLeaf<types::ZLTDimensionStats>(
      context, query,
      {"dimension-stats",
       "Get Layer1 dimension distribution stats",
       "Return n/mean/std/min/max for 16 Layer1 dimensions by tier. MCP: zlt_dimensions_stats",
       cli::noArgs(),
       {kSourceParam, kModelTagParam}},
      [&panel](const cli::Command&, const Args&) { return zltGet(panel, "/dimensions/stats"); });
}

}  // namespace tovi::commands::zlt

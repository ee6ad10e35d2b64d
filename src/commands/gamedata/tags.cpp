/*
 * Builds the tags group with one leaf, `analysis <tagid>`, a GET to /api/v1/tags/<id>/analysis.
 * `--start` and `--end` are required and always sent. `--indicator` is optional and has an empty
 * default.
 */
#include "commands/gamedata/tags.h"

#include "cli/args.h"
#include "commands/gamedata/groups.h"
#include "commands/gamedata/leaf.h"
#include "types/tags.h"

namespace tovi::commands::gamedata {

std::unique_ptr<cli::Command> newTagsCommand(const cliutil::Context& context) {
  auto tags = cliutil::newGroup(kTagsGroup);

  // The dates and the indicator go to the service unchecked.
  addLeaf<types::TagAnalysis>(
      context, *tags,
      {"analysis <tagid>",
       "Get tag analysis data over a time range",
       "Get aggregated analysis data for a specific Steam tag (game count, success ratio, reviews, revenue, units, "
       "CCU, etc.) over a time range. Corresponding MCP: steam_tag_analysis_get",
       cli::exactArgs(1),
       {textParam("start", "start_date", "", "Start date (YYYY-MM-DD)").sent(Send::always).markRequired(),
        textParam("end", "end_date", "", "End date (YYYY-MM-DD)").sent(Send::always).markRequired(),
        textParam("indicator", "indicator", "",
                  "Sort indicator: game_count_pre, game_count_rel, success_ratio, revenue_total, units_total, "
                  "review_cnt_total, pos_review_cnt_total, daily_ccu_avg_total")}},
      [](const cli::Command&, const Args& args) {
        // exactArgs(1) ensures args[0] exists; pathArg receives the tag ID under the label "tag
        // id".
        return Request::get("/api/v1/tags/" + pathArg("tag id", args[0]) + "/analysis");
      });

  // The caller takes ownership of the group and its leaf.
  return tags;
}

}  // namespace tovi::commands::gamedata

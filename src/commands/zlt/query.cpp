// The query group: pool overview, one profile, profile search and Layer-1 dimension statistics.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cliutil/path_arg.h"
#include "commands/zlt/leaves.h"
#include "commands/zlt/panel.h"
#include "commands/zlt/request_flags.h"
#include "types/zlt_query.h"

namespace tovi::zlt {
namespace {

client::Query languageQuery(const cli::Command& cmd) { return {{"response_language", {zltResponseLanguage(cmd)}}}; }

void runStats(cli::Command& cmd, const std::vector<std::string>&) {
  zltGetT<types::ZLTStats>(cmd, "/stats", languageQuery(cmd));
}

void runProfileDetail(cli::Command& cmd, const std::vector<std::string>& args) {
  const std::string path = "/profiles/" + cliutil::pathArg("user_id", args[0]);
  client::Query query = languageQuery(cmd);
  setQueryIf(query, cmd, "model-tag", "model_tag");
  setQueryIf(query, cmd, "source", "source");
  zltGetT<types::ZLTProfileDetail>(cmd, path, query);
}

void runProfileSearch(cli::Command& cmd, const std::vector<std::string>&) {
  client::Body body;
  setStr(body, cmd, "source");
  setStr(body, cmd, "model-tag", "model_tag");
  setStr(body, cmd, "data-quality", "data_quality");
  setStr(body, cmd, "genre");
  setStr(body, cmd, "language");
  setStr(body, cmd, "tag");
  setStr(body, cmd, "layer2-genre", "layer2_genre");
  setStr(body, cmd, "layer2-dim", "layer2_dim");
  setFloat(body, cmd, "tag-min-hours", "tag_min_hours");
  setInt(body, cmd, "tag-min-games", "tag_min_games");
  setBool(body, cmd, "compact");
  setInt(body, cmd, "limit");
  setInt(body, cmd, "offset");
  checkIntRange(cmd, "limit", 1, 200);
  checkIntMin(cmd, "offset", 0);
  applyLayer1Min(body, cmd);
  body.set("response_language", std::string_view(zltResponseLanguage(cmd)));
  zltPostT<types::ZLTProfileSearchResponse>(cmd, "/profiles/search", body);
}

void runDimensionStats(cli::Command& cmd, const std::vector<std::string>&) {
  client::Query query = languageQuery(cmd);
  setQueryIf(query, cmd, "source", "source");
  setQueryIf(query, cmd, "model-tag", "model_tag");
  zltGetT<types::ZLTDimensionStats>(cmd, "/dimensions/stats", query);
}

std::unique_ptr<cli::Command> newLeaf(const char* use, const char* shortHelp, const char* longHelp,
                                      cli::ArgsCheck args, cli::RunFn run) {
  auto leaf = std::make_unique<cli::Command>(use, shortHelp, longHelp);
  leaf->args = std::move(args);
  leaf->run = std::move(run);
  return leaf;
}

}  // namespace

void addQueryCommands(cli::Command& query) {
  query.addCommand(newLeaf("stats", "Get ZLT pool overview",
                           "Return total profiles, distinct count, source/model_tag distributions. MCP: zlt_stats",
                           cli::noArgs(), runStats));

  auto detail = newLeaf("profile-detail <user_id>", "Get single profile detail",
                        "Get full persona profile by source_uid. MCP: zlt_profiles_get", cli::exactArgs(1),
                        runProfileDetail);
  detail->flags()
      .addText("model-tag", '\0', "", "Model tag (e.g. zlt-2606)")
      .addText("source", '\0', "", "Source platform (pdx_forum/steam_review/steam_community)");
  query.addCommand(std::move(detail));

  auto search = newLeaf("profile-search", "Search/filter profiles",
                        "Multi-criteria profile search with Layer1 min scores, tags, genres. MCP: zlt_profiles_search",
                        cli::noArgs(), runProfileSearch);
  search->flags()
      .addText("source", '\0', "", "Source platform")
      .addText("model-tag", '\0', "", "Model tag")
      .addText("data-quality", '\0', "", "Data quality (S/A/B/C)")
      .addText("genre", '\0', "", "Genre filter")
      .addText("language", '\0', "", "Primary language")
      .addText("tag", '\0', "", "Steam tag name")
      .addText("layer2-genre", '\0', "", "Layer2 genre")
      .addText("layer2-dim", '\0', "", "Layer2 dimension")
      .addFloat("tag-min-hours", '\0', 0, "Min hours on tag")
      .addInt("tag-min-games", '\0', 0, "Min games on tag")
      .addBool("compact", '\0', true, "Compact output")
      .addInt("limit", '\0', 20, "Max results (1-200)")
      .addInt("offset", '\0', 0, "Offset");
  addLayer1MinFlags(*search);
  query.addCommand(std::move(search));

  auto dimensions = newLeaf("dimension-stats", "Get Layer1 dimension distribution stats",
                            "Return n/mean/std/min/max for 16 Layer1 dimensions by tier. MCP: zlt_dimensions_stats",
                            cli::noArgs(), runDimensionStats);
  dimensions->flags()
      .addText("source", '\0', "", "Source platform")
      .addText("model-tag", '\0', "", "Model tag");
  query.addCommand(std::move(dimensions));
}

}  // namespace tovi::zlt

/*
 * Builds the demos command group, which follows the apps group for Steam demos. It has lookups by
 * one app ID under /api/v1/demos/, a batch query, a keyword search and a filtered list.
 * kPageSizeParam is a named constant so that the list lambda can read the same row back through
 * rowValue. The lambda checks that row against 1..100 before posting.
 */
#include "commands/gamedata/demos.h"

#include <array>

#include "cli/args.h"
#include "commands/gamedata/groups.h"
#include "commands/gamedata/leaf.h"
#include "commands/gamedata/list_filters.h"
#include "commands/gamedata/validate.h"
#include "types/demos.h"

namespace tovi::commands::gamedata {

namespace {

// "/api/v1/demos/<appid><rest>" with the argument as one path segment.
std::string demoPath(const Args& args, std::string_view rest = "") {
  // Example: demoPath(args, "/localized") with the argument 1234 gives
  // "/api/v1/demos/1234/localized".
  return "/api/v1/demos/" + pathArg("app id", args[0]) + std::string(rest);
}

constexpr Param kPageSizeParam = intParam("page-size", "page_size", 20, "Page size (1-100)");

// Unlike the apps list, there is no --limit alias and no revenue or units filters, and the sort
// help names fewer fields.
auto listParams() {
  return std::to_array<Param>({
      textParam("sort", "sort_by", "app_id",
                "Sort field: app_id, name, release_date, type, units, revenue, price, rating"),
      kPageSizeParam,
  });
}

}  // namespace

std::unique_ptr<cli::Command> newDemosCommand(const cliutil::Context& context) {
  auto demos = cliutil::newGroup(kDemosGroup);

  addLeaf<types::MCPDemoBasic>(context, *demos,
                               {"get <appid>", "Get demo details",
                                "Get demo details by App ID. Corresponding MCP: steam_demo_get", cli::exactArgs(1)},
                               [](const cli::Command&, const Args& args) { return Request::get(demoPath(args)); });

  // Unlike `apps localized`, an empty language still goes out.
  addLeaf<types::MCPDemoLocalized>(
      context, *demos,
      {"localized <appid>",
       "Get demo info in a specific language",
       "Get localized demo name and description. Corresponding MCP: steam_demo_get_localized",
       cli::exactArgs(1),
       {textParam("language", "language", "English", "Language").withShorthand('l').sent(Send::always)}},
      [](const cli::Command&, const Args& args) { return Request::get(demoPath(args, "/localized")); });

  addLeaf<types::MCPDemoLocalizedNameList>(
      context, *demos,
      {"localized-names <appid>", "Get all language names for a demo",
       "Get demo name in all available languages. Corresponding MCP: steam_demo_localized_names", cli::exactArgs(1)},
      [](const cli::Command&, const Args& args) { return Request::get(demoPath(args, "/localized-names")); });

  addLeaf<types::MCPDemoBasicList>(
      context, *demos,
      {"batch <appid1,appid2,...>", "Get multiple demos at once",
       "Query basic info for multiple demos at once. Corresponding MCP: steam_demo_batch", cli::exactArgs(1)},
      [](const cli::Command&, const Args& args) {
        // The argument is parsed into the appids list as in apps batch, with each item labelled
        // "appid".
        return Request::post("/api/v1/demos/batch").set("appids", parseIDs(args[0], "appid"));
      });

  // searchParams always sends --language and --limit alongside the keyword.
  addLeaf<types::MCPDemoSearchResult>(
      context, *demos,
      {"search <keyword>", "Search demos", "Search Steam demos by name. Corresponding MCP: steam_demo_search",
       cli::exactArgs(1), joinParams({searchParams()})},
      [](const cli::Command&, const Args& args) {
        return Request::post("/api/v1/demos/search").set("query", args[0]);
      });

  addLeaf<types::MCPDemoListResponse>(
      context, *demos,
      {"list", "Filter demo list", "Filter demo list by criteria. Corresponding MCP: steam_demo_list", cli::noArgs(),
       joinParams({listingFilters(), listParams()})},
      [](const cli::Command& rows, const Args&) {
        // Only --page-size is range-checked before the POST; --page and the listing filters are
        // not checked here.
        checkIntRange(kPageSizeParam.flag, rowValue<std::int64_t>(rows, kPageSizeParam), 1, 100);
        return Request::post("/api/v1/demos/list");
      });

  return demos;
}

}  // namespace tovi::commands::gamedata

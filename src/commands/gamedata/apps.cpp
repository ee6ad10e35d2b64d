/*
 * Builds the apps command group with nine leaves. Six of them take one app ID, which appPath puts
 * into the path. batch posts a parsed list of IDs, search posts the keyword, and list posts only
 * its filter rows. Shared Param constants let a request lambda read a row back with rowValue and
 * check it before the request is returned. The time-series range is checked against
 * kMaxTimeseriesDays, and both page-size rows of the list are checked against 1..100.
 */
#include "commands/gamedata/apps.h"

#include <array>

#include "cli/args.h"
#include "commands/gamedata/groups.h"
#include "commands/gamedata/leaf.h"
#include "commands/gamedata/list_filters.h"
#include "commands/gamedata/validate.h"
#include "types/app_detail.h"
#include "types/app_insights.h"
#include "types/app_list.h"
#include "types/app_localized.h"
#include "types/app_timeseries.h"

namespace tovi::commands::gamedata {

namespace {

// The service allows at most one year per time-series request.
constexpr std::int64_t kMaxTimeseriesDays = 366;

// "/api/v1/apps/<appid><rest>" with the argument as one path segment.
std::string appPath(const Args& args, std::string_view rest = "") {
  // Example: appPath(args, "/insights") with the argument 440 gives "/api/v1/apps/440/insights".
  // With rest left empty, it gives the detail path.
  return "/api/v1/apps/" + pathArg("app id", args[0]) + std::string(rest);
}

// The dates of both time-series commands always go out; each command gives their help.
constexpr Param kStartParam = textParam("start", "start_date", "", "").sent(Send::always).markRequired();
// These are named constants so that the timeseries lambda can read the same rows back through
// rowValue. Being constexpr, they are never altered; withHelp gives each command a copy with its
// own help.
constexpr Param kEndParam = textParam("end", "end_date", "", "").sent(Send::always).markRequired();

// The three parameters of both time-series commands.
std::vector<Param> timeseriesParams(std::string_view startHelp, std::string_view endHelp,
                                    std::string_view metricsHelp) {
  // The row order is start, end, metrics. Metrics has no default and is not marked always sent,
  // unlike the two dates.
  return {kStartParam.withHelp(startHelp), kEndParam.withHelp(endHelp),
          textParam("metrics", "metrics", "", metricsHelp)};
}

// Both rows fill page_size with a default of 20. Naming them lets listRequest check each row under
// its own flag.
constexpr Param kLimitParam =
    intParam("limit", "page_size", 20, "Alias for --page-size (this command paginates with --page/--page-size)");
constexpr Param kPageSizeParam = intParam("page-size", "page_size", 20, "Page size (1-100)");

// These rows are joined after listingFilters in the list command, so they follow --page and the
// shared filters.
auto listParams() {
  return std::to_array<Param>({
      boolParam("ai-content", "has_ai_content_disclosure", false, "Has AI generated content disclosure"),
      textListParam("app-type", "app_type", "Filter by app types, e.g. game,dlc,demo"),
      intParam("revenue-min", "revenue_min", 0, "Min gross revenue (USD)"),
      intParam("revenue-max", "revenue_max", 0, "Max gross revenue (USD)"),
      intParam("units-min", "units_min", 0, "Min units sold"),
      intParam("units-max", "units_max", 0, "Max units sold"),
      textParam("sort", "sort_by", "app_id",
                "Sort field: app_id, name, release_date, type, units, revenue, price, rating, wishlist, trending"),
      // --limit is an alias that yields to --page-size: the later row wins when both are set, and
      // the defaults of 20 are never sent.
      kLimitParam,
      kPageSizeParam,
  });
}

Request listRequest(const cli::Command& rows, const Args&) {
  // Both flags are checked against 1..100, not only the one whose value wins. With neither flag
  // set, both defaults of 20 lie in range.
  checkIntRange(kPageSizeParam.flag, rowValue<std::int64_t>(rows, kPageSizeParam), 1, 100);
  checkIntRange(kLimitParam.flag, rowValue<std::int64_t>(rows, kLimitParam), 1, 100);
  return Request::post("/api/v1/apps/list");
}

}  // namespace

std::unique_ptr<cli::Command> newAppsCommand(const cliutil::Context& context) {
  auto apps = cliutil::newGroup(kAppsGroup);

  addLeaf<types::AppDetail>(
      context, *apps,
      {"get <appid>", "Get game details",
       "Get detailed game information by Steam App ID. Corresponding MCP: steam_app_get", cli::exactArgs(1)},
      [](const cli::Command&, const Args& args) { return Request::get(appPath(args)); });

  // --language (-l) defaults to English and, unlike the demos localized command, is not marked
  // always sent.
  addLeaf<types::AppLocalizedDetail>(
      context, *apps,
      {"localized <appid>",
       "Get game info in a specific language",
       "Get localized game name and description. Corresponding MCP: steam_app_get_localized",
       cli::exactArgs(1),
       {textParam("language", "language", "English", "Language name (e.g. English, Chinese (Simplified))")
            .withShorthand('l')}},
      [](const cli::Command&, const Args& args) { return Request::get(appPath(args, "/localized")); });

  addLeaf<types::AppLocalizedNames>(
      context, *apps,
      {"localized-names <appid>", "Get all language names for a game",
       "Get game name in all available languages. Corresponding MCP: steam_app_localized_names", cli::exactArgs(1)},
      [](const cli::Command&, const Args& args) { return Request::get(appPath(args, "/localized-names")); });

  addLeaf<types::TimeseriesResponse>(
      context, *apps,
      {"timeseries <appid>", "Get game timeseries data",
       "Get historical timeseries data including reviews, sales, revenue, etc. Corresponding MCP: "
       "steam_app_get_timeseries",
       cli::exactArgs(1),
       timeseriesParams("Start date (YYYY-MM-DD); range must not exceed 1 year",
                        "End date (YYYY-MM-DD); range must not exceed 1 year",
                        "Metrics (comma-separated): review,sales,revenue,follower,wishlist,price,ccu")},
      [](const cli::Command& rows, const Args& args) {
        // The path is built before the span check. Only this command, not the snapshot, holds the
        // start-to-end range to kMaxTimeseriesDays.
        Request request = Request::get(appPath(args, "/timeseries"));
        checkDateSpan(rowValue<std::string>(rows, kStartParam).value, rowValue<std::string>(rows, kEndParam).value,
                      kMaxTimeseriesDays);
        return request;
      });

  // This leaf takes the same three rows as timeseries but has no span check, so any date range
  // reaches the service.
  addLeaf<types::TimeseriesSnapshotResponse>(
      context, *apps,
      {"timeseries-snapshot <appid>", "Get game timeseries snapshot (cumulative)",
       "Get cumulative timeseries snapshot. Corresponding MCP: steam_app_get_timeseries_snapshot", cli::exactArgs(1),
       timeseriesParams("Start date (YYYY-MM-DD)", "End date (YYYY-MM-DD)", "Metrics (comma-separated)")},
      [](const cli::Command&, const Args& args) { return Request::get(appPath(args, "/timeseries/snapshot")); });

  addLeaf<types::AppInsights>(
      context, *apps,
      {"insights <appid>", "Get AI-generated game insights",
       "Get AI analysis data for a game. Corresponding MCP: steam_app_insights_get", cli::exactArgs(1)},
      [](const cli::Command&, const Args& args) { return Request::get(appPath(args, "/insights")); });

  addLeaf<types::AppList>(
      context, *apps,
      {"batch <appid1,appid2,...>", "Get multiple games at once (up to 100)",
       "Query basic info for multiple games at once. Corresponding MCP: steam_app_batch", cli::exactArgs(1)},
      [](const cli::Command&, const Args& args) {
        // parseIDs turns the comma-separated argument into the appids list, labelling each item
        // "appid".
        return Request::post("/api/v1/apps/batch").set("appids", parseIDs(args[0], "appid"));
      });

  // The keyword goes out whole as query, and searchParams adds --language and --limit, both always
  // sent.
  addLeaf<types::PaginatedResponse<types::AppList>>(
      context, *apps,
      {"search <keyword>", "Search games", "Search Steam games by name. Corresponding MCP: steam_app_search",
       cli::exactArgs(1), joinParams({searchParams()})},
      [](const cli::Command&, const Args& args) { return Request::post("/api/v1/apps/search").set("query", args[0]); });

  // listRequest runs the page-size checks before the POST; the listing filters themselves are not
  // checked here.
  addLeaf<types::PaginatedResponse<types::AppList>>(
      context, *apps,
      {"list", "Filter game list", "Filter game list by various criteria. Corresponding MCP: steam_app_list",
       cli::noArgs(), joinParams({listingFilters(), listParams()})},
      listRequest);

  return apps;
}

}  // namespace tovi::commands::gamedata

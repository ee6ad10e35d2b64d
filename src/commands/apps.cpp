/*
 * Builds the apps command group. Each leaf pairs a response type with a lambda that turns the
 * parsed command and its arguments into a GET or POST Request for one service path. Per-app
 * commands build that path through appPath, which passes the app id to pathArg as a single
 * segment. The two time-series leaves share timeseriesRequest and addTimeseriesFlags, but only the
 * plain timeseries checks the date span. The list leaf maps many filter flags to body fields,
 * sending most of them only when set or non-empty, and checks paging before the request is
 * returned.
 */
#include "commands/apps.h"

#include "commands/groups.h"
#include "commands/leaf.h"
#include "commands/validate.h"
#include "types/app_detail.h"
#include "types/app_insights.h"
#include "types/app_list.h"
#include "types/app_localized.h"
#include "types/app_timeseries.h"

namespace tovi::commands {

namespace {

// The service allows at most one year per time-series request.
constexpr std::int64_t kMaxTimeseriesDays = 366;

// "/api/v1/apps/<appid><rest>" with the argument as one path segment.
std::string appPath(const Args& args, std::string_view rest = "") {
  // args[0] always exists here because every caller's leaf demands exactly one argument. For
  // example, app id 570 with rest "/localized" gives "/api/v1/apps/570/localized".
  return "/api/v1/apps/" + cliutil::pathArg("app id", args[0]) + std::string(rest);
}

// The three parameters of both time-series commands.
Request timeseriesRequest(const cli::Command& cmd, std::string path) {
  // start and end go out even when empty, since their flags are required. An empty metrics list is
  // left out of the request entirely.
  return Request::get(cmd, std::move(path))
      .always("start", "start_date")
      .always("end", "end_date")
      .ifNonEmpty("metrics", "metrics");
}

// None of the three flags has a short letter. Only metrics may stay empty.
void addTimeseriesFlags(cli::FlagSet& flags, const char* startHelp, const char* endHelp, const char* metricsHelp) {
  flags.addText("start", '\0', "", startHelp)
      .addText("end", '\0', "", endHelp)
      .addText("metrics", '\0', "", metricsHelp)
      .markRequired("start")
      .markRequired("end");
}

// Zero and empty defaults stand for "not given", because listRequest sends those flags only when
// set or non-empty. sort and order have non-empty defaults, so they go out on every request
// (app_id, DESC) unless the user passes an empty value.
void addListFlags(cli::FlagSet& flags) {
  flags.addBool("released", '\0', false, "Released only")
      .addBool("free", '\0', false, "Free to play")
      .addBool("ai-content", '\0', false, "Has AI generated content disclosure")
      .addText("developer", '\0', "", "Developer name")
      .addText("publisher", '\0', "", "Publisher name")
      .addText("date-start", '\0', "", "Release date start (YYYY-MM-DD)")
      .addText("date-end", '\0', "", "Release date end (YYYY-MM-DD)")
      .addIntList("tag-ids", '\0', {}, "Filter by Steam tag IDs (AND logic, comma-separated)")
      .addIntList("genre-ids", '\0', {}, "Filter by genre IDs (AND logic, comma-separated)")
      .addTextList("app-type", '\0', {}, "Filter by app types, e.g. game,dlc,demo")
      .addInt("revenue-min", '\0', 0, "Min gross revenue (USD)")
      .addInt("revenue-max", '\0', 0, "Max gross revenue (USD)")
      .addInt("units-min", '\0', 0, "Min units sold")
      .addInt("units-max", '\0', 0, "Max units sold")
      .addText("sort", '\0', "app_id",
               "Sort field: app_id, name, release_date, type, units, revenue, price, rating, wishlist, trending")
      .addText("order", '\0', "DESC", "Sort order: ASC, DESC")
      .addInt("page", '\0', 0, "Page number (0-based)")
      .addInt("page-size", '\0', 20, "Page size (1-100)")
      .addInt("limit", '\0', 20, "Alias for --page-size (this command paginates with --page/--page-size)");
}

// The argument list is ignored, since the leaf accepts no arguments; the filters travel as fields
// of the POST body.
Request listRequest(const cli::Command& cmd, const Args&) {
  Request request = Request::post(cmd, "/api/v1/apps/list");
  request.ifSet("released", "is_released")
      .ifSet("free", "is_free")
      .ifSet("ai-content", "has_ai_content_disclosure")
      .ifNonEmpty("developer", "developer")
      .ifNonEmpty("publisher", "publisher")
      .ifNonEmpty("date-start", "release_date_start")
      .ifNonEmpty("date-end", "release_date_end")
      .ifNonEmpty("tag-ids", "tag_ids")
      .ifNonEmpty("genre-ids", "genre_ids")
      .ifNonEmpty("app-type", "app_type")
      .ifSet("revenue-min", "revenue_min")
      .ifSet("revenue-max", "revenue_max")
      .ifSet("units-min", "units_min")
      .ifSet("units-max", "units_max")
      .ifNonEmpty("sort", "sort_by")
      .ifNonEmpty("order", "sort_order");
  // Both flags are checked, although only one is sent. A check that fails throws, so no request is
  // returned.
  checkIntRange(cmd, "page-size", 1, 100);
  // Worked cases: `--limit 50` alone sends page_size 50; `--page-size 30 --limit 50` sends 30;
  // with neither flag, page_size is left out.
  checkIntRange(cmd, "limit", 1, 100);
  // --limit is an alias that yields to --page-size; the defaults of 20 are never sent.
  request.ifSet("page", "page").ifSet(cmd.changed("page-size") ? "page-size" : "limit", "page_size");
  return request;
}

}  // namespace

std::unique_ptr<cli::Command> newAppsCommand() {
  auto apps = newGroup(kAppsGroup);

  addLeaf<types::AppDetail>(
      *apps,
      {"get <appid>", "Get game details",
       "Get detailed game information by Steam App ID. Corresponding MCP: steam_app_get", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) { return Request::get(cmd, appPath(args)); });

  // An empty --language is dropped from the request rather than sent.
  addLeaf<types::AppLocalizedDetail>(
      *apps,
      {"localized <appid>", "Get game info in a specific language",
       "Get localized game name and description. Corresponding MCP: steam_app_get_localized", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        return Request::get(cmd, appPath(args, "/localized")).ifNonEmpty("language", "language");
      })
      .flags()
      .addText("language", 'l', "English", "Language name (e.g. English, Chinese (Simplified))");

  addLeaf<types::AppLocalizedNames>(
      *apps,
      {"localized-names <appid>", "Get all language names for a game",
       "Get game name in all available languages. Corresponding MCP: steam_app_localized_names", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) { return Request::get(cmd, appPath(args, "/localized-names")); });

  // Unlike the snapshot leaf, this one enforces the span bound of kMaxTimeseriesDays.
  auto& timeseries = addLeaf<types::TimeseriesResponse>(
      *apps,
      {"timeseries <appid>", "Get game timeseries data",
       "Get historical timeseries data including reviews, sales, revenue, etc. Corresponding MCP: "
       "steam_app_get_timeseries",
       cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        Request request = timeseriesRequest(cmd, appPath(args, "/timeseries"));
        // The check runs before the request is returned, so a span the check rejects throws
        // instead of yielding a request.
        checkDateSpan(cmd.getString("start"), cmd.getString("end"), kMaxTimeseriesDays);
        return request;
      });
  addTimeseriesFlags(timeseries.flags(), "Start date (YYYY-MM-DD); range must not exceed 1 year",
                     "End date (YYYY-MM-DD); range must not exceed 1 year",
                     "Metrics (comma-separated): review,sales,revenue,follower,wishlist,price,ccu");

  // Takes the same three parameters as timeseries, with no limit on the span.
  auto& snapshot = addLeaf<types::TimeseriesSnapshotResponse>(
      *apps,
      {"timeseries-snapshot <appid>", "Get game timeseries snapshot (cumulative)",
       "Get cumulative timeseries snapshot. Corresponding MCP: steam_app_get_timeseries_snapshot", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        return timeseriesRequest(cmd, appPath(args, "/timeseries/snapshot"));
      });
  addTimeseriesFlags(snapshot.flags(), "Start date (YYYY-MM-DD)", "End date (YYYY-MM-DD)", "Metrics (comma-separated)");

  addLeaf<types::AppInsights>(
      *apps,
      {"insights <appid>", "Get AI-generated game insights",
       "Get AI analysis data for a game. Corresponding MCP: steam_app_insights_get", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) { return Request::get(cmd, appPath(args, "/insights")); });

  // parseIDs turns the single comma-separated argument into the appids body field.
  addLeaf<types::AppList>(
      *apps,
      {"batch <appid1,appid2,...>", "Get multiple games at once (up to 100)",
       "Query basic info for multiple games at once. Corresponding MCP: steam_app_batch", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        return Request::post(cmd, "/api/v1/apps/batch").set("appids", parseIDs(args[0], "appid"));
      });

  // language and limit are always sent, defaulting to English and 20, and the keyword becomes the
  // query field.
  addLeaf<types::PaginatedResponse<types::AppList>>(
      *apps,
      {"search <keyword>", "Search games", "Search Steam games by name. Corresponding MCP: steam_app_search",
       cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        return Request::post(cmd, "/api/v1/apps/search")
            .set("query", args[0])
            .always("language", "language")
            .always("limit", "limit");
      })
      .flags()
      .addText("language", 'l', "English", "Search language")
      .addInt("limit", '\0', 20, "Max results");

  // listRequest serves directly as the request builder; its flags are attached afterwards.
  auto& list = addLeaf<types::PaginatedResponse<types::AppList>>(
      *apps,
      {"list", "Filter game list", "Filter game list by various criteria. Corresponding MCP: steam_app_list",
       cli::noArgs()},
      listRequest);
  addListFlags(list.flags());

  return apps;
}

}  // namespace tovi::commands

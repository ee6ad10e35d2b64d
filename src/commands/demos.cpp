/*
 * Builds the demos command group in the same way as apps: each leaf maps the parsed command to a
 * GET or POST request whose response type is one of the demo records. Per-demo paths come from
 * demoPath, which turns the app id into one path segment. The list leaf follows the apps paging
 * rules but has fewer filters and no --limit alias.
 */
#include "commands/demos.h"

#include "commands/groups.h"
#include "commands/leaf.h"
#include "commands/validate.h"
#include "types/demos.h"

namespace tovi::commands {

namespace {

// "/api/v1/demos/<appid><rest>" with the argument as one path segment.
std::string demoPath(const Args& args, std::string_view rest = "") {
  // args[0] exists because each caller's leaf demands exactly one argument. For example, 1234 with
  // "/localized-names" gives "/api/v1/demos/1234/localized-names".
  return "/api/v1/demos/" + cliutil::pathArg("app id", args[0]) + std::string(rest);
}

// Kept separate from the apps flags: there is no ai-content, app-type, revenue or units filter,
// the sort fields are fewer, and there is no limit alias.
void addListFlags(cli::FlagSet& flags) {
  flags.addBool("released", '\0', false, "Released only")
      .addBool("free", '\0', false, "Free to play")
      .addText("developer", '\0', "", "Developer name")
      .addText("publisher", '\0', "", "Publisher name")
      .addText("date-start", '\0', "", "Release date start (YYYY-MM-DD)")
      .addText("date-end", '\0', "", "Release date end (YYYY-MM-DD)")
      .addIntList("tag-ids", '\0', {}, "Filter by Steam tag IDs (AND logic, comma-separated)")
      .addIntList("genre-ids", '\0', {}, "Filter by genre IDs (AND logic, comma-separated)")
      .addText("sort", '\0', "app_id", "Sort field: app_id, name, release_date, type, units, revenue, price, rating")
      .addText("order", '\0', "DESC", "Sort order: ASC, DESC")
      .addInt("page", '\0', 0, "Page number (0-based)")
      .addInt("page-size", '\0', 20, "Page size (1-100)");
}

// The argument list is ignored, since the leaf accepts no arguments.
Request listRequest(const cli::Command& cmd, const Args&) {
  Request request = Request::post(cmd, "/api/v1/demos/list");
  request.ifSet("released", "is_released")
      .ifSet("free", "is_free")
      .ifNonEmpty("developer", "developer")
      .ifNonEmpty("publisher", "publisher")
      .ifNonEmpty("date-start", "release_date_start")
      .ifNonEmpty("date-end", "release_date_end")
      .ifNonEmpty("tag-ids", "tag_ids")
      .ifNonEmpty("genre-ids", "genre_ids")
      .ifNonEmpty("sort", "sort_by")
      .ifNonEmpty("order", "sort_order");
  // Runs before the request is returned, so a page size outside 1 to 100 throws and no request is
  // built.
  checkIntRange(cmd, "page-size", 1, 100);
  // page and page_size go out only when the user sets them; the defaults 0 and 20 are never sent.
  request.ifSet("page", "page").ifSet("page-size", "page_size");
  return request;
}

}  // namespace

std::unique_ptr<cli::Command> newDemosCommand() {
  auto demos = newGroup(kDemosGroup);

  addLeaf<types::MCPDemoBasic>(
      *demos,
      {"get <appid>", "Get demo details", "Get demo details by App ID. Corresponding MCP: steam_demo_get",
       cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) { return Request::get(cmd, demoPath(args)); });

  // Unlike `apps localized`, an empty language still goes out.
  addLeaf<types::MCPDemoLocalized>(
      *demos,
      {"localized <appid>", "Get demo info in a specific language",
       "Get localized demo name and description. Corresponding MCP: steam_demo_get_localized", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        return Request::get(cmd, demoPath(args, "/localized")).always("language", "language");
      })
      .flags()
      .addText("language", 'l', "English", "Language");

  addLeaf<types::MCPDemoLocalizedNameList>(
      *demos,
      {"localized-names <appid>", "Get all language names for a demo",
       "Get demo name in all available languages. Corresponding MCP: steam_demo_localized_names", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) { return Request::get(cmd, demoPath(args, "/localized-names")); });

  // parseIDs turns the one comma-separated argument into the appids body field.
  addLeaf<types::MCPDemoBasicList>(
      *demos,
      {"batch <appid1,appid2,...>", "Get multiple demos at once",
       "Query basic info for multiple demos at once. Corresponding MCP: steam_demo_batch", cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        return Request::post(cmd, "/api/v1/demos/batch").set("appids", parseIDs(args[0], "appid"));
      });

  addLeaf<types::MCPDemoSearchResult>(
      *demos,
      {"search <keyword>", "Search demos", "Search Steam demos by name. Corresponding MCP: steam_demo_search",
       cli::exactArgs(1)},
      [](const cli::Command& cmd, const Args& args) {
        // language and limit are always sent, defaulting to English and 20, and the keyword
        // becomes the query field.
        return Request::post(cmd, "/api/v1/demos/search")
            .set("query", args[0])
            .always("language", "language")
            .always("limit", "limit");
      })
      .flags()
      .addText("language", 'l', "English", "Search language")
      .addInt("limit", '\0', 20, "Max results");

  // listRequest serves directly as the builder, and the list flags are attached after the leaf is
  // made.
  auto& list = addLeaf<types::MCPDemoListResponse>(
      *demos, {"list", "Filter demo list", "Filter demo list by criteria. Corresponding MCP: steam_demo_list", cli::noArgs()},
      listRequest);
  addListFlags(list.flags());

  return demos;
}

}  // namespace tovi::commands

/*
 * Builds the analytics command group. It holds a leaf that lists games, five dated team figures,
 * and a nested by-game group with two per-game comparisons. Each leaf goes through addLeaf with a
 * response type, its rows and a lambda that yields the request. The dated leaves and the by-game
 * leaves both take their rows from dateParams, so start and end are always required and always
 * sent. The by-game leaves turn their single argument into the app_ids value.
 */
#include "commands/gamedata/analytics.h"

#include "cli/args.h"
#include "commands/gamedata/groups.h"
#include "commands/gamedata/leaf.h"
#include "text/utf8.h"
#include "types/analytics.h"
#include "types/cells.h"

namespace tovi::commands::gamedata {

namespace {

// This group is nested under analytics, and its last two fields are empty, unlike the top-level
// declarations in groups.h.
constexpr GroupDecl kByGameGroup{"by-game", "Per-game comparison", "", ""};

// The pieces of a comma-separated list with the white space around each removed; nothing is validated.
std::string normalizeAppIDs(std::string_view text) {
  std::string out;
  // Example: " 12, 34 ,56" gives "12,34,56". An empty piece is kept, so "1,,2" stays "1,,2", and
  // an empty text gives an empty string.
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    // When no comma is left, the length is npos, which takes the rest of the text; otherwise the
    // piece ends just before the comma.
    out += text::trimSpace(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) return out;
    out += ',';
    from = comma + 1;
  }
}

// Every dated analytics request: both dates always go out, as typed; the service judges them.
std::vector<Param> dateParams(std::string_view startHelp, std::string_view endHelp) {
  return {textParam("start", "start_date", "", startHelp).sent(Send::always).markRequired(),
          textParam("end", "end_date", "", endHelp).sent(Send::always).markRequired()};
}

constexpr Param kGranularity = textParam("granularity", "granularity", "daily", "daily/weekly/monthly");

// A dated figure of the whole team, optionally narrowed to some games.
struct DatedLeaf {
  std::string use;
  std::string shortHelp;
  std::string path;
  bool granular = false;  // takes --granularity
  std::string startHelp = "Start date";
  std::string endHelp = "End date";
  std::string appIDsHelp = "App IDs (optional)";
};

template <class R>
void addDatedLeaf(const cliutil::Context& context, cli::Command& group, DatedLeaf d) {
  // The rows come in this order: the dates, then --granularity when granular is set, then
  // --app-ids. The app IDs here go as typed, unlike the by-game argument, which normalizeAppIDs
  // trims.
  std::vector<Param> params = dateParams(d.startHelp, d.endHelp);
  if (d.granular) params.push_back(kGranularity);
  params.push_back(textParam("app-ids", "app_ids", "", d.appIDsHelp));
  // The lambda captures the path by value because d is a by-value parameter that is gone once this
  // function returns. The lambda supplies only the method and the path.
  addLeaf<R>(context, group, {d.use, d.shortHelp, "", cli::noArgs(), std::move(params)},
             [path = d.path](const cli::Command&, const Args&) { return Request::get(path); });
}

// A per-game comparison: the argument names the games, and always goes out.
template <class R>
void addByGameLeaf(const cliutil::Context& context, cli::Command& group, std::string use, std::string shortHelp,
                   std::string path) {
  std::vector<Param> params = dateParams("Start date", "End date");
  params.push_back(kGranularity);
  addLeaf<R>(context, group, {std::move(use), std::move(shortHelp), "", cli::exactArgs(1), std::move(params)},
             [path = std::move(path)](const cli::Command&, const Args& args) {
               // The required argument is trimmed around each comma and set as app_ids, so "1, 2"
               // is sent as "1,2".
               return Request::get(path).set("app_ids", normalizeAppIDs(args[0]));
             });
}

}  // namespace

std::unique_ptr<cli::Command> newAnalyticsCommand(const cliutil::Context& context) {
  auto analytics = newGroup(kAnalyticsGroup);

  addLeaf<types::AnalyticsGameList>(
      context, *analytics, {"games", "List available games for analytics", "", cli::noArgs()},
      [](const cli::Command&, const Args&) { return Request::get("/api/v1/analytics/games"); });

  // This is the only dated leaf that overrides the default help texts, using designated
  // initializers; the others keep "Start date", "End date" and "App IDs (optional)".
  addDatedLeaf<types::AnalyticsOverview>(context, *analytics,
                                         {.use = "overview",
                                          .shortHelp = "Financial overview KPI",
                                          .path = "/api/v1/analytics/overview",
                                          .startHelp = "Start date (YYYY-MM-DD)",
                                          .endHelp = "End date (YYYY-MM-DD)",
                                          .appIDsHelp = "App IDs (comma-separated, optional)"});
  // These are positional initializers, and the fourth value sets granular. So revenue and
  // wishlist-trends take --granularity, while wishlist and review-kpi leave it false and do not.
  addDatedLeaf<types::AnalyticsTrends>(context, *analytics,
                                       {"revenue", "Revenue / units trends", "/api/v1/analytics/trends/revenue", true});
  addDatedLeaf<types::WishlistKPI>(context, *analytics,
                                   {"wishlist", "Wishlist KPI summary", "/api/v1/analytics/wishlist/kpi"});
  addDatedLeaf<types::WishlistTrends>(
      context, *analytics, {"wishlist-trends", "Wishlist trends over time", "/api/v1/analytics/wishlist/trends", true});
  addDatedLeaf<types::ReviewKPI>(context, *analytics,
                                 {"review-kpi", "Review KPI summary", "/api/v1/analytics/review/kpi"});

  // byGame is filled first and then moved into analytics. After the move the pointer is empty and
  // must not be used.
  auto byGame = newGroup(kByGameGroup);
  addByGameLeaf<types::ByGameFinancial>(context, *byGame, "financial <id1,id2,...>",
                                        "Compare financial metrics across games",
                                        "/api/v1/analytics/by-game/financial");
  addByGameLeaf<types::ByGameWishlist>(context, *byGame, "wishlist <id1,id2,...>",
                                       "Compare wishlist metrics across games", "/api/v1/analytics/by-game/wishlist");
  analytics->addCommand(std::move(byGame));

  return analytics;
}

}  // namespace tovi::commands::gamedata

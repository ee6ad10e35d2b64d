/*
 * Builds three command groups (creators, developers and publishers) from one routine. The groups
 * differ only by a CreatorFamily record: the group declaration, the resource path segment, whether
 * the kind comes from a --type flag, and the help texts. Each group gets the same four leaves,
 * get, apps, timeseries and search, and each leaf takes exactly one argument. The first three put
 * the name into the path under the family's prefix, while search posts the keyword to that prefix
 * plus "search". Help texts are picked from the family's arrays by the Sub index.
 */
#include "commands/gamedata/creators.h"

#include <array>

#include "cli/args.h"
#include "commands/gamedata/groups.h"
#include "commands/gamedata/leaf.h"
#include "commands/gamedata/list_filters.h"
#include "types/creators.h"

namespace tovi::commands::gamedata {

namespace {

// What sets one creator group apart from the others; the subcommands, their flags and records are shared.
struct CreatorFamily {
  const GroupDecl& group;
  std::string_view resource;  // the path segment after /api/v1/
  bool typed;                 // the kind comes from a required --type instead of the path
  // Short and long help of get, apps, timeseries and search, in that order.
  std::array<std::string_view, 4> shortHelps;
  std::array<std::string_view, 4> longHelps;
};

// Only this family is typed, so only the creators leaves carry --type. Developers and publishers
// take the kind from their path segment.
constexpr CreatorFamily kCreators{
    kCreatorsGroup,
    "creators",
    true,
    {"Get developer/publisher details", "Get developer/publisher game list", "Get developer/publisher timeseries data",
     "Search developers/publishers"},
    {"Get detailed info about a developer or publisher. Corresponding MCP: steam_creator_get",
     "Get the game list for a developer or publisher. Corresponding MCP: steam_creator_get_apps",
     "Get historical timeseries for a developer or publisher. Corresponding MCP: steam_creator_get_timeseries",
     "Search developers/publishers by name. Corresponding MCP: steam_creator_search"},
};

constexpr CreatorFamily kDevelopers{
    kDevelopersGroup,
    "developers",
    false,
    {"Get developer details", "Get developer game list", "Get developer timeseries data", "Search developers"},
    {"Get detailed developer info. Corresponding MCP: steam_developer_get",
     "Get developer game list. Corresponding MCP: steam_developer_get_apps",
     "Get developer historical timeseries. Corresponding MCP: steam_developer_get_timeseries",
     "Search developers by name. Corresponding MCP: steam_developer_search"},
};

constexpr CreatorFamily kPublishers{
    kPublishersGroup,
    "publishers",
    false,
    {"Get publisher details", "Get publisher game list", "Get publisher timeseries data", "Search publishers"},
    {"Get detailed publisher info. Corresponding MCP: steam_publisher_get",
     "Get publisher game list. Corresponding MCP: steam_publisher_get_apps",
     "Get publisher historical timeseries. Corresponding MCP: steam_publisher_get_timeseries",
     "Search publishers by name. Corresponding MCP: steam_publisher_search"},
};

// These values index shortHelps and longHelps, so their order must match the arrays: get, apps,
// timeseries, search.
enum Sub { kGet, kApps, kTimeseries, kSearch };

std::unique_ptr<cli::Command> newCreatorGroup(const cliutil::Context& context, const CreatorFamily& family) {
  auto group = cliutil::newGroup(family.group);
  // Example: for kDevelopers the prefix is "/api/v1/developers/", so get with a name requests that
  // prefix plus the name as one segment.
  const std::string prefix = "/api/v1/" + std::string(family.resource) + "/";

  // Each leaf's own rows, with the required --type first when the family names the kind by flag.
  auto decl = [&](Sub sub, std::string use, std::initializer_list<Param> own) {
    // decl captures by reference, which holds only because it is called while this function runs
    // and never stored.
    std::vector<Param> params;
    if (family.typed) {
      params.push_back(textParam("type", "type", "", "Type (required): developer, publisher")
                           .withShorthand('t')
                           .sent(Send::always)
                           .markRequired());
    }
    params.insert(params.end(), own);
    // Every leaf takes exactly one argument, which is the creator name or the search keyword.
    return LeafDecl{std::move(use), std::string(family.shortHelps[sub]), std::string(family.longHelps[sub]),
                    cli::exactArgs(1), std::move(params)};
  };
  // A request for one creator: its name as a path segment.
  auto creatorPath = [prefix](const Args& args, std::string_view rest) {
    // prefix is captured by value because the request lambdas copy creatorPath and run after
    // newCreatorGroup has returned and its locals are gone.
    return prefix + pathArg("name", args[0]) + std::string(rest);
  };

  addLeaf<types::CreatorDetail>(
      context, *group, decl(kGet, "get <name>", {}),
      [creatorPath](const cli::Command&, const Args& args) { return Request::get(creatorPath(args, "")); });

  // The paging rows have no range check here, unlike the page size of the apps and demos lists.
  addLeaf<types::CreatorAppsResponse>(
      context, *group,
      decl(kApps, "apps <name>",
           {intParam("page", "page", 0, "Page number"), intParam("page-size", "page_size", 20, "Page size")}),
      [creatorPath](const cli::Command&, const Args& args) { return Request::get(creatorPath(args, "/apps")); });

  // Start and end are required and always sent. Unlike apps timeseries, no limit on the span is
  // checked.
  addLeaf<types::CreatorTimeseries>(
      context, *group,
      decl(kTimeseries, "timeseries <name>",
           {textParam("start", "start_date", "", "Start date (YYYY-MM-DD)").sent(Send::always).markRequired(),
            textParam("end", "end_date", "", "End date (YYYY-MM-DD)").sent(Send::always).markRequired(),
            textParam("metrics", "metrics", "", "Metrics (comma-separated)")}),
      [creatorPath](const cli::Command&, const Args& args) { return Request::get(creatorPath(args, "/timeseries")); });

  // searchParams returns language, then limit; both are listed after any --type row.
  const auto search = searchParams();
  addLeaf<types::CreatorSearchList>(context, *group, decl(kSearch, "search <keyword>", {search[0], search[1]}),
                                    [prefix](const cli::Command&, const Args& args) {
                                      // Search posts to the family prefix plus "search" with the
                                      // keyword as query; the keyword is not put into the path.
                                      return Request::post(prefix + "search").set("query", args[0]);
                                    });

  return group;
}

}  // namespace

// Each of the three public builders passes one family to the shared newCreatorGroup.
std::unique_ptr<cli::Command> newCreatorsCommand(const cliutil::Context& context) {
  return newCreatorGroup(context, kCreators);
}
std::unique_ptr<cli::Command> newDevelopersCommand(const cliutil::Context& context) {
  return newCreatorGroup(context, kDevelopers);
}
std::unique_ptr<cli::Command> newPublishersCommand(const cliutil::Context& context) {
  return newCreatorGroup(context, kPublishers);
}

}  // namespace tovi::commands::gamedata

/*
 * Builds three creator command groups from one builder: creators, developers and publishers. Each
 * is described by a CreatorFamily, which supplies the group declaration, the path segment, the
 * help texts and whether the kind comes from a --type flag. newCreatorGroup gives every group the
 * same four leaves (get, apps, timeseries and search), with paths under /api/v1/<resource>/. Only
 * the creators family is typed, so only its leaves gain a required --type flag, which is always
 * sent.
 */
#include "commands/creators.h"

#include <array>

#include "commands/groups.h"
#include "commands/leaf.h"
#include "types/creators.h"

namespace tovi::commands {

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

// Typed, because one name here can be either kind, so --type tells the service which is meant.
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

// Not typed: the path segment already fixes the kind.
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

// Sub values index shortHelps and longHelps, so this order must match the arrays: get 0, apps 1,
// timeseries 2, search 3.
enum Sub { kGet, kApps, kTimeseries, kSearch };

std::unique_ptr<cli::Command> newCreatorGroup(const CreatorFamily& family) {
  auto group = newGroup(family.group);
  // For example, "/api/v1/developers/"; the later paths are appended to it.
  const std::string prefix = "/api/v1/" + std::string(family.resource) + "/";
  const bool typed = family.typed;

  // Captures family by reference. That holds because decl is only called while the group is being
  // built here.
  auto decl = [&](Sub sub, std::string use) {
    return LeafDecl{std::move(use), std::string(family.shortHelps[sub]), std::string(family.longHelps[sub]),
                    cli::exactArgs(1)};
  };
  // A request for one creator: its name as a path segment, and the kind when the family names it by flag.
  auto creatorRequest = [prefix, typed](const cli::Command& cmd, const Args& args, std::string_view rest) {
    // For example, developers, "Valve" and "/apps" give "/api/v1/developers/Valve/apps". The name
    // passes through pathArg as one segment.
    Request request = Request::get(cmd, prefix + cliutil::pathArg("name", args[0]) + std::string(rest));
    // --type is required for typed families, so it is always sent.
    if (typed) request.always("type", "type");
    return request;
  };
  // Adds nothing for untyped families, so their leaves have no --type at all.
  auto addType = [typed](cli::Command& leaf) {
    if (typed) leaf.flags().addText("type", 't', "", "Type (required): developer, publisher").markRequired("type");
  };

  addType(addLeaf<types::CreatorDetail>(*group, decl(kGet, "get <name>"),
                                        [creatorRequest](const cli::Command& cmd, const Args& args) {
                                          return creatorRequest(cmd, args, "");
                                        }));

  auto& apps = addLeaf<types::CreatorAppsResponse>(
      *group, decl(kApps, "apps <name>"), [creatorRequest](const cli::Command& cmd, const Args& args) {
        // page and page_size are sent only when the user sets them, so the defaults 0 and 20 stay
        // out of the request.
        return creatorRequest(cmd, args, "/apps").ifSet("page", "page").ifSet("page-size", "page_size");
      });
  addType(apps);
  // Unlike apps list, page-size has no range check here.
  apps.flags().addInt("page", '\0', 0, "Page number").addInt("page-size", '\0', 20, "Page size");

  // Unlike apps timeseries, the date span is not bounded here.
  auto& timeseries = addLeaf<types::CreatorTimeseries>(
      *group, decl(kTimeseries, "timeseries <name>"), [creatorRequest](const cli::Command& cmd, const Args& args) {
        return creatorRequest(cmd, args, "/timeseries")
            .always("start", "start_date")
            .always("end", "end_date")
            .ifNonEmpty("metrics", "metrics");
      });
  addType(timeseries);
  timeseries.flags()
      .addText("start", '\0', "", "Start date (YYYY-MM-DD)")
      .addText("end", '\0', "", "End date (YYYY-MM-DD)")
      .addText("metrics", '\0', "", "Metrics (comma-separated)")
      .markRequired("start")
      .markRequired("end");

  auto& search = addLeaf<types::CreatorSearchList>(
      *group, decl(kSearch, "search <keyword>"), [prefix, typed](const cli::Command& cmd, const Args& args) {
        Request request =
            Request::post(cmd, prefix + "search").set("query", args[0]).always("language", "language").always("limit", "limit");
        if (typed) request.always("type", "type");
        return request;
      });
  addType(search);
  search.flags().addText("language", 'l', "English", "Search language").addInt("limit", '\0', 20, "Max results");

  return group;
}

}  // namespace

// All three builders share newCreatorGroup and differ only in the family passed.
std::unique_ptr<cli::Command> newCreatorsCommand() { return newCreatorGroup(kCreators); }
std::unique_ptr<cli::Command> newDevelopersCommand() { return newCreatorGroup(kDevelopers); }
std::unique_ptr<cli::Command> newPublishersCommand() { return newCreatorGroup(kPublishers); }

}  // namespace tovi::commands

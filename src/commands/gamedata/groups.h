// The game-data group commands, declared as data.
#pragma once

#include "cliutil/group.h"

namespace tovi::commands::gamedata {

using cliutil::GroupDecl;
using cliutil::groupHelp;
using cliutil::newGroup;

// This is the only group here whose third field is "connect"; every other declaration uses "data".
// Its leaves are built in analytics.cpp.
inline constexpr GroupDecl kAnalyticsGroup{
    "analytics", "Team financial and wishlist analytics (team API Key required)", "connect",
    "Query your team's financial data and wishlist analytics. Requires a team-scoped API Key."};
inline constexpr GroupDecl kAppsGroup{
    "apps", "Steam game data queries", "data",
    "Query Steam game details, localized info, timeseries, reviews, listings, search, etc."};
// The --type that this help asks for is added in creators.cpp as a required, always-sent row on
// each leaf of this group.
inline constexpr GroupDecl kCreatorsGroup{
    "creators", "Generic developer/publisher queries (requires --type)", "data",
    "Query developer or publisher info; use --type to specify. Shortcut commands: developers, publishers."};
// Developers and publishers take the kind from their own path segment and so have no --type row.
inline constexpr GroupDecl kDevelopersGroup{"developers", "Developer queries", "data",
                                            "Query Steam game developer info (type=developer is implicit)."};
inline constexpr GroupDecl kPublishersGroup{"publishers", "Publisher queries", "data",
                                            "Query Steam game publisher info (type=publisher is implicit)."};
inline constexpr GroupDecl kDemosGroup{"demos", "Steam Demo queries [experimental]", "data",
                                       "Query Steam Demo info (experimental feature)."};
inline constexpr GroupDecl kMetaGroup{"meta", "Steam metadata queries (categories/genres/tags)", "data",
                                      "Query Steam categories, genres, tags, and other metadata."};
inline constexpr GroupDecl kRanksGroup{"ranks", "Steam leaderboard queries", "data",
                                       "Query Steam leaderboards (top sellers, most played, wishlists, etc.)."};
inline constexpr GroupDecl kReviewsGroup{"reviews", "Steam user review queries", "data",
                                         "Query Steam game user reviews."};
// This is a top-level group, separate from the tags kind nested under meta in metadata.cpp.
inline constexpr GroupDecl kTagsGroup{
    "tags", "Steam tag data analysis", "data",
    "Analyze Steam tags — aggregated game metrics by tag (revenue, units, reviews, CCU, etc.)."};

}  // namespace tovi::commands::gamedata

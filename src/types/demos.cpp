/*
 * Builds the output tables for demo records. A single demo or its localized texts become key/value
 * tables, while the batch list, the page of demos and the search hits become list tables. The
 * batch list and the page share demoListTable, so they show the same four columns. Long
 * descriptions are cut to kLongTextCell code points, and dates pass through fmtDateStr.
 */
#include "types/demos.h"

namespace tovi::types {

namespace {

// A limit that keeps the long texts of a demo readable in a table.
constexpr int kLongTextCell = 300;

// isFree is optional, so a missing flag shows "-" and is not mistaken for "false".
std::string isFreeCell(const MCPDemoBasic& d) { return d.isFree ? boolCell(*d.isFree) : "-"; }

// A list of demos; "free" and "release_date" are made as the rows "is_free" and "release_date" of one demo.
output::TableData demoListTable(const std::optional<std::vector<MCPDemoBasic>>& demos) {
  return listTable({"appid", "name", "free", "release_date"}, demos, [](const MCPDemoBasic& d) {
    // An RFC 3339 release date shows as its UTC date, an empty one as "-", and any other text as
    // it came.
    return std::vector<std::string>{std::to_string(d.appID), d.name, isFreeCell(d), fmtDateStr(d.releaseDate)};
  });
}

}  // namespace

// base_appid shows "-" when absent, through intOrDash. type, header image, timestamps, screenshots
// and trailers are left out.
output::TableData MCPDemoBasic::tableRows() const {
  return keyValueTable({
      {"appid", std::to_string(appID)},
      {"name", name},
      {"developers", bracketList(developers)},
      {"publishers", bracketList(publishers)},
      {"is_free", isFreeCell(*this)},
      {"is_early_access", boolCell(isEarlyAccess)},
      {"release_date", fmtDateStr(releaseDate)},
      {"platforms", bracketList(platforms)},
      {"tag_ids", bracketList(tagIDs)},
      {"base_appid", intOrDash(baseAppID)},
  });
}

output::TableData MCPDemoBasicList::tableRows() const { return demoListTable(items); }

output::TableData MCPDemoListResponse::tableRows() const { return demoListTable(demos); }

// relevanceScore shows as a plain integer. The localized name and header image are not shown.
output::TableData MCPDemoSearchResult::tableRows() const {
  return listTable({"appid", "name", "score"}, demos, [](const MCPDemoSearch& d) {
    return std::vector<std::string>{std::to_string(d.appID), d.name, std::to_string(d.relevanceScore)};
  });
}

// Only the two long texts are cut. name and language are shown whole, and assets is left out.
output::TableData MCPDemoLocalized::tableRows() const {
  return keyValueTable({
      {"appid", std::to_string(appID)},
      {"language", language},
      {"name", name},
      {"about_the_game", truncateCell(aboutTheGame, kLongTextCell)},
      {"detailed_description", truncateCell(detailedDescription, kLongTextCell)},
  });
}

output::TableData MCPDemoLocalizedNameList::tableRows() const {
  return listTable({"Language", "Name"}, items, [](const MCPDemoLocalizedName& n) {
    return std::vector<std::string>{n.language, n.name};
  });
}

}  // namespace tovi::types

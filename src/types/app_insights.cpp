/*
 * Renders the insights map as a Field/Value table, one row per entry, and gives no rows when it is
 * absent.
 */
#include "types/app_insights.h"

namespace tovi::types {

output::TableData AppInsights::tableRows() const {
  std::vector<std::pair<std::string, std::string>> rows;
  if (members) rows.assign(members->begin(), members->end());
  return keyValueTable(std::move(rows));
}

}  // namespace tovi::types

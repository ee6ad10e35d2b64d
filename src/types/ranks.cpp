#include "types/ranks.h"

#include <fmt/format.h>

namespace tovi::types {
namespace {

// "↑n" when the game moved up n places, "↓n" down, "─" unchanged, "" without a previous place.
std::string rankMovement(const AppRank& rank) {
  if (rank.prev <= 0) return "";
  if (rank.no < rank.prev) return fmt::format("\u2191{}", rank.prev - rank.no);
  if (rank.no > rank.prev) return fmt::format("\u2193{}", rank.no - rank.prev);
  return "\u2500";
}

}  // namespace

output::TableData AppRankList::tableRows() const {
  return listTable({"rank", "appid", "name", "score", "\u0394"}, items, [](const AppRankItem& item) {
    return std::vector<std::string>{std::to_string(item.rank.no), std::to_string(item.appID), item.name,
                                    fmt::format("{:.1f}", item.rank.score), rankMovement(item.rank)};
  });
}

}  // namespace tovi::types

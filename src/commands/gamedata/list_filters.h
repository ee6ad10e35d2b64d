// The parameters that several game-data listings and searches share.
#pragma once

#include <array>

#include "cliutil/param.h"

namespace tovi::commands::gamedata {

// The filters, order and page of the app and demo listings.
inline auto listingFilters() {
  return std::to_array<cliutil::Param>({
      cliutil::boolParam("released", "is_released", false, "Released only"),
      cliutil::boolParam("free", "is_free", false, "Free to play"),
      cliutil::textParam("developer", "developer", "", "Developer name"),
      cliutil::textParam("publisher", "publisher", "", "Publisher name"),
      cliutil::textParam("date-start", "release_date_start", "", "Release date start (YYYY-MM-DD)"),
      cliutil::textParam("date-end", "release_date_end", "", "Release date end (YYYY-MM-DD)"),
      cliutil::intListParam("tag-ids", "tag_ids", "Filter by Steam tag IDs (AND logic, comma-separated)"),
      cliutil::intListParam("genre-ids", "genre_ids", "Filter by genre IDs (AND logic, comma-separated)"),
      cliutil::textParam("order", "sort_order", "DESC", "Sort order: ASC, DESC"),
      cliutil::intParam("page", "page", 0, "Page number (0-based)"),
  });
}

// Every search sends its query, language and limit, defaults included.
inline auto searchParams() {
  return std::to_array<cliutil::Param>({
      cliutil::textParam("language", "language", "English", "Search language")
          .withShorthand('l')
          .sent(cliutil::Send::always),
      cliutil::intParam("limit", "limit", 20, "Max results").sent(cliutil::Send::always),
  });
}

}  // namespace tovi::commands::gamedata

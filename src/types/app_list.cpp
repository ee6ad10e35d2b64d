/*
 * Decodes list items whose figures may arrive flat or nested, and renders a list of games as a
 * table. AppItem's fromJSON reads the same JSON value twice: first through AppItem's own field
 * list, then through the private AppItemNested shape. It then copies a nested figure into each
 * flat field that is still 0. AppList's table turns each item into one fixed row of ten cells.
 */
#include "types/app_list.h"

namespace tovi::types {

namespace {

// The nested figures an item may carry instead of its flat ones.
struct AppItemGroupData {
  std::int64_t reviewCnt = 0;
  std::int64_t units = 0;
  std::int64_t wishlist = 0;
  std::int64_t dailyCCUAvg = 0;
  std::int64_t price = 0;

  static constexpr char typeName[] = "types.AppItemGroupData";
  static constexpr auto fields = std::make_tuple(
      json::field("review_cnt", &AppItemGroupData::reviewCnt), json::field("units", &AppItemGroupData::units),
      json::field("wishlist", &AppItemGroupData::wishlist),
      json::field("daily_ccu_avg", &AppItemGroupData::dailyCCUAvg), json::field("price", &AppItemGroupData::price));
};

struct AppItemRelease {
  std::uint32_t steamReleaseDate = 0;

  static constexpr char typeName[] = "types.AppItemRelease";
  static constexpr auto fields = std::make_tuple(json::field("steam_release_date", &AppItemRelease::steamReleaseDate));
};

struct AppItemNested {
  std::optional<AppItemGroupData> groupData;
  std::optional<AppItemRelease> release;

  static constexpr char typeName[] = "types.AppItem";
  static constexpr auto fields = std::make_tuple(json::field("group_data", &AppItemNested::groupData),
                                                 json::field("release", &AppItemNested::release));
};

// A flat value of 0 counts as absent. For example, flat units 0 and nested 1200 give 1200, but a
// flat 5 stays 5 whatever the nested value is.
void fillZero(std::int64_t& flat, std::int64_t nested) {
  if (flat == 0) flat = nested;
}

}  // namespace

void fromJSON(const json::Value& v, AppItem& out) {
  // The flat fields are decoded first so that the nested pass below can see which of them stayed
  // 0.
  json::detail::decodeRecord(v, out);
  AppItemNested nested;
  // A second decode of the same value, into a record that knows only "group_data" and "release".
  json::detail::decodeRecord(v, nested);
  if (const auto& g = nested.groupData) {
    fillZero(out.reviewCount, g->reviewCnt);
    fillZero(out.unitsSold, g->units);
    fillZero(out.wishlist, g->wishlist);
    fillZero(out.dailyCCUAvg, g->dailyCCUAvg);
    fillZero(out.price, g->price);
  }
  // The release date falls back only when the flat steam_release_date decoded as 0, its unknown
  // value.
  if (nested.release && out.releaseDate == 0) out.releaseDate = nested.release->steamReleaseDate;
}

output::TableData AppList::tableRows() const {
  std::vector<std::string> headers = {"appid",     "name",  "type",    "free", "price",
                                      "gross_rev", "units", "reviews", "ccu",  "ai_content"};
  // Cells follow the header order. A price of 0 shows "-", and any other price goes through
  // dollars, e.g. 1999 gives "$19.99".
  return listTable(headers, items, [](const AppItem& a) {
    return std::vector<std::string>{std::to_string(a.appID),
                                    a.name,
                                    appTypeDisplay(a.type),
                                    boolCell(a.isFree),
                                    a.price == 0 ? "-" : dollars(a.price),
                                    std::to_string(a.grossRevenue),
                                    std::to_string(a.unitsSold),
                                    std::to_string(a.reviewCount),
                                    std::to_string(a.dailyCCUAvg),
                                    boolCell(a.hasAiContentDisclosure)};
  });
}

}  // namespace tovi::types

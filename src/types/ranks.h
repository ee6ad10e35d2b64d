// Leaderboards: the answer of `ranks get`, a list of ranked games.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/bind.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/table_data.h"
#include "types/cells.h"

namespace tovi::types {

// A game's place on the board; prev is 0 when it had none.
struct AppRank {
  std::int64_t no = 0;
  double score = 0;
  std::int64_t prev = 0;

  static constexpr char typeName[] = "types.AppRank";
  static constexpr auto fields = std::make_tuple(json::field("no", &AppRank::no), json::field("score", &AppRank::score),
                                                 json::field("prev", &AppRank::prev, json::omitEmpty));
};

struct AppRankItem {
  std::int64_t appID = 0;
  std::string name;
  std::string slug;
  std::string capsule;
  std::string localizedName;
  bool isSelfPublish = false;
  std::int64_t lastUpdateAt = 0;
  AppRank rank;

  static constexpr char typeName[] = "types.AppRankItem";
  static constexpr auto fields = std::make_tuple(
      json::field("steam_appid", &AppRankItem::appID), json::field("name", &AppRankItem::name),
      json::field("slug", &AppRankItem::slug), json::field("capsule", &AppRankItem::capsule),
      json::field("localized_name", &AppRankItem::localizedName, json::omitEmpty),
      json::field("is_self_publish", &AppRankItem::isSelfPublish),
      json::field("last_update_at", &AppRankItem::lastUpdateAt), json::field("rank", &AppRankItem::rank));
};

// The board in the service's order (a bare JSON array; null when the answer had none).
struct AppRankList {
  std::optional<std::vector<AppRankItem>> items;

  static constexpr char typeName[] = "types.AppRankList";

  // rank, appid, name, score and the movement since the previous place.
  output::TableData tableRows() const;
};

inline void fromJSON(const json::Value& v, AppRankList& out) { decodeWhole<AppRankList>(v, out.items); }
inline void toJSON(json::Writer& w, const AppRankList& v) { json::encode(w, v.items); }

}  // namespace tovi::types

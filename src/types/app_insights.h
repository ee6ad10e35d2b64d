// A game's AI-generated insights: the answer of `apps insights`, a map of texts.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "json/bind.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/table_data.h"
#include "types/cells.h"

namespace tovi::types {

struct AppInsights {
  std::optional<std::map<std::string, std::string>> members;

  static constexpr char typeName[] = "types.AppInsights";

  // One row per member, in the map's order.
  output::TableData tableRows() const;
};

inline void fromJSON(const json::Value& v, AppInsights& out) { decodeWhole<AppInsights>(v, out.members); }
inline void toJSON(json::Writer& w, const AppInsights& v) { json::encode(w, v.members); }

}  // namespace tovi::types

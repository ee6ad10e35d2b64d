// Cell texts and table shapes shared by every record's table, and FlexInt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/bind.h"
#include "json/kind_check.h"
#include "json/value.h"
#include "json/writer.h"
#include "output/table_data.h"

namespace tovi::types {

// "5 (Mixed)" for a labelled score, "0 (no reviews)" for 0, else the score in decimal.
std::string reviewScoreDisplay(std::int64_t score);
// The app type's label ("Game", "DLC" ...), else the type in decimal.
std::string appTypeDisplay(std::int64_t type);
// The UTC calendar date (2006-01-02) of Unix seconds; "-" for 0.
std::string fmtDate(std::uint32_t seconds);
// The UTC calendar date of an RFC 3339 date-time; "-" for an empty text; other texts unchanged.
std::string fmtDateStr(std::string_view text);
// The integers joined by ", "; "-" for an empty list.
std::string intsOrDash(const std::vector<std::int64_t>& values);
// White space folded to single blanks, cut after max code points with a marker; "-" for "".
std::string truncateCell(std::string_view text, int max);
// "true" or "false".
std::string boolCell(bool value);
// The integer in decimal, or "-" when it is absent.
template <class T>
std::string intOrDash(const std::optional<T>& value) {
  return value ? std::to_string(*value) : "-";
}
// "$%.2f" of US cents divided by 100.
std::string dollars(std::int64_t cents);
// "[a b]", "[19 492]": the items joined by single blanks inside square brackets; "[]" for none.
std::string bracketList(const std::vector<std::string>& items);
std::string bracketList(const std::vector<std::int64_t>& items);

// A key/value table: headers "Field" and "Value", one row per pair in the given order.
output::TableData keyValueTable(std::vector<std::pair<std::string, std::string>> rows);

// A list table: the headers, then one row per item made by rowOf(item), in the items' order.
template <class Item, class RowOf>
output::TableData listTable(std::vector<std::string> headers, const std::vector<Item>& items, RowOf rowOf) {
  output::TableData table{std::move(headers), {}};
  table.rows.reserve(items.size());
  for (const Item& item : items) table.rows.push_back(rowOf(item));
  return table;
}
// The same for a list the answer may have lacked: then the headers alone.
template <class Item, class RowOf>
output::TableData listTable(std::vector<std::string> headers, const std::optional<std::vector<Item>>& items,
                            RowOf rowOf) {
  if (!items) return output::TableData{std::move(headers), {}};
  return listTable(std::move(headers), *items, rowOf);
}

// A base-10 integer: an optional "+" or "-", then digits and nothing else; none when it is not one.
std::optional<std::int64_t> parseDecimal(std::string_view text);
// Unix seconds of an RFC 3339 date-time ("2006-01-02T15:04:05[.frac](Z|±07:00)"); none when it is not one.
std::optional<std::int64_t> parseRFC3339(std::string_view text);
// Days since 1970-01-01 of a YYYY-MM-DD date (four, two and two digits, a valid day); none otherwise.
std::optional<std::int64_t> parseCalendarDate(std::string_view text);

// Decodes a record whose JSON form is a bare list or map (AppList, AppInsights ...): null leaves
// it absent, a value of another kind fails naming the record.
template <class R, class T>
void decodeWhole(const json::Value& v, std::optional<T>& out) {
  const bool fits = json::detail::isVector<T> ? v.isArray() : v.isObject();
  if (!v.isNull() && !fits) json::detail::throwKind(v, std::string(R::typeName));
  json::decodeInto(v, out);
}

// An integer the service sends either as a JSON number or as a string of digits; written as a number.
struct FlexInt {
  std::int64_t value = 0;

  bool operator==(const FlexInt&) const = default;
};

void fromJSON(const json::Value& v, FlexInt& out);
void toJSON(json::Writer& w, const FlexInt& v);

}  // namespace tovi::types

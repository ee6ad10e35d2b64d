#include "output/table.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "json/number_literal.h"
#include "output/printed_json.h"
#include "text/controls.h"
#include "text/number.h"
#include "text/tab_writer.h"

namespace tovi::output {

namespace {

// Cells hold the service's text, which must not reach the terminal as control sequences.
void appendCell(std::string& line, std::string_view cell) { text::appendControlsEscaped(line, cell); }

// formatCell's text appended without an interim copy: a cell may hold a large part of the answer.
void appendValueCell(std::string& line, const json::Value& v) {
  if (v.isString()) return appendCell(line, v.asString());
  if (v.isArray() || v.isObject()) return appendCell(line, v.raw());
  appendCell(line, formatCell(v));
}

void appendLine(std::string& line, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += '\t';
    appendCell(line, cells[i]);
  }
  line += '\n';
}

// The last member of each name, in the order of first appearance.
std::vector<std::pair<std::string_view, const json::Value*>> lastMembers(const json::Value& object) {
  std::vector<std::pair<std::string_view, const json::Value*>> members;
  std::unordered_map<std::string_view, std::size_t> at;
  for (const json::Member m : object.members()) {
    auto [it, fresh] = at.emplace(m.key, members.size());
    if (fresh)
      members.emplace_back(m.key, &m.value);
    else
      members[it->second].second = &m.value;
  }
  return members;
}

// Whether a number's literal is its cell as it stands: an integer of up to 15 digits (which a
// double holds exactly), but -0; or a decimal without an exponent of up to 15 significant
// digits, the last not 0, the first at 10^-4 to 10^5 (a double gives those digits back as its
// shortest, and there the cell has no exponent). Cells of many rows are mostly such numbers.
bool isItsOwnCell(std::string_view literal) {
  const std::string_view s = literal.substr(literal.starts_with('-') ? 1 : 0);
  // A loop of its own: find_first_not_of looks each byte up in the set of digits.
  const auto digitsOnly = [](std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const std::size_t point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  if (!digitsOnly(whole)) return false;  // an exponent
  if (point == std::string_view::npos) return whole.size() <= 15 && literal != "-0";
  const std::string_view fraction = s.substr(point + 1);
  if (!digitsOnly(fraction) || fraction.back() == '0') return false;
  if (whole != "0") return whole.size() <= 6 && whole.size() + fraction.size() <= 15;
  const std::size_t zeros = fraction.find_first_not_of('0');
  return zeros <= 3 && fraction.size() - zeros <= 15;
}

}  // namespace

void writeTable(std::string& out, const std::vector<std::string>& headers,
                const std::vector<std::vector<std::string>>& rows) {
  text::TabWriter tw(out, 2);
  std::string line;
  appendLine(line, headers);
  tw.write(line);
  for (const auto& row : rows) {
    line.clear();
    appendLine(line, row);
    tw.write(line);
  }
  tw.flush();
}

void writeSliceTable(std::string& out, const json::Value& list) {
  if (list.size() == 0) {
    out += "(no results)\n";
    return;
  }
  std::vector<std::string_view> columns;
  std::unordered_set<std::string_view> seen;
  for (const json::Value& item : list.items()) {
    if (!item.isObject() && !item.isNull()) {
      json::Writer w = printedJSON(out);
      w.value(list);
      out += '\n';
      return;
    }
    for (const json::Member m : item.members())
      if (seen.insert(m.key).second) columns.push_back(m.key);
  }
  text::TabWriter tw(out, 2);
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += '\t';
    appendCell(line, columns[i]);
  }
  line += '\n';
  tw.write(line);
  for (const json::Value& item : list.items()) {
    line.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) line += '\t';
      if (const json::Value* cell = item.member(columns[i])) appendValueCell(line, *cell);
    }
    line += '\n';
    tw.write(line);
  }
  tw.flush();
}

void writeKVTable(std::string& out, const json::Value& object) {
  text::TabWriter tw(out, 2);
  std::string line;
  for (const auto& [name, value] : lastMembers(object)) {
    line.clear();
    appendCell(line, name);
    line += ":\t";
    appendValueCell(line, *value);
    line += '\n';
    tw.write(line);
  }
  tw.flush();
}

std::string formatCell(const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::Null: return "";
    case json::Kind::String: return std::string(v.asString());
    case json::Kind::Bool: return v.asBool() ? "true" : "false";
    case json::Kind::Number: return formatNumberCell(v.raw());
    default: return std::string(v.raw());
  }
}

std::string formatNumberCell(std::string_view literal) {
  if (isItsOwnCell(literal)) return std::string(literal);
  double x = 0;
  // Beyond double, or digits a double would change: shown as it stands.
  if (json::isInexactIntegerLiteral(literal) || !json::readDouble(literal, x)) return std::string(literal);
  // Whole numbers within the range of int64 print as integers.
  if (x == std::trunc(x) && x >= -9223372036854775808.0 && x < 9223372036854775808.0)
    return std::to_string(static_cast<long long>(x));
  return text::shortestNumber(x);
}

}  // namespace tovi::output

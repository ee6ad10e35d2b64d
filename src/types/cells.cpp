/*
 * Formats values into table cells and parses the date and number texts the service sends. Dates
 * pass through a day count since 1970-01-01. datePrefix and parseRFC3339 turn text into days or
 * Unix seconds via daysFromCivil. dateOfUnixSeconds turns seconds back into a UTC "YYYY-MM-DD"
 * through civilFromDays. The cell helpers map empty values to "-", label numeric codes, fold and
 * cut long text by code points, and build Field/Value tables.
 */
#include "types/cells.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "json/kind_check.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace tovi::types {

namespace {

// Indexed by score - 1, so scores 1 to 9 get a label.
constexpr std::array<std::string_view, 9> kReviewScoreLabels = {
    "Overwhelmingly Negative", "Very Negative", "Negative",      "Mostly Negative",         "Mixed",
    "Mostly Positive",         "Positive",      "Very Positive", "Overwhelmingly Positive",
};

constexpr std::array<std::string_view, 15> kAppTypeLabels = {
    "Game",   "Demo",    "Mod",      "Movie", "DLC",  "Guide", "Software",    "Video",
    "Series", "Episode", "Hardware", "Music", "Beta", "Tool",  "Advertising",
};

constexpr const char* kTruncatedMarker = "\u2026 (truncated, use -o json for the full value)";

// Days since 1970-01-01 to the proleptic Gregorian date.
struct CivilDate {
  std::int64_t year;
  int month;
  int day;
};

// Years are counted from March, so January and February add 1 to the year. Example: days 0 becomes
// 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10. That gives day 1, month 1 and year 369 +
// 1600 + 1 = 1970.
CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t doe = days - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The inverse of civilFromDays. For 1970-01-01 the year first drops to 1969, then era 4 and doe
// 135080 give 584388 + 135080 - 719468 = 0.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yoe = year - era * 400;
  const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Month must be 1 to 12, since it indexes kDays. For example, February has 29 days in 2000 and
// 2024 but 28 in 1900.
int daysIn(int month, std::int64_t year) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string dateOfUnixSeconds(std::int64_t seconds) {
  // Rounds toward minus infinity, so -1 second lands on day -1 (1969-12-31) rather than day 0.
  const std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const CivilDate d = civilFromDays(days);
  return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
}

// The digits s[pos, pos+n) as a number within [lo, hi]; -1 when they are not.
int fixedNumber(std::string_view s, std::size_t pos, std::size_t n, int lo, int hi) {
  int value = 0;
  // Assumes pos + n lies within s; every caller checks the length first.
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    value = value * 10 + (s[i] - '0');
  }
  return value >= lo && value <= hi ? value : -1;
}

// Days since 1970-01-01 of the date at the start of s: "2006-01-02".
std::optional<std::int64_t> datePrefix(std::string_view s) {
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  const int year = fixedNumber(s, 0, 4, 0, 9999);
  const int month = fixedNumber(s, 5, 2, 1, 12);
  if (year < 0 || month < 0) return std::nullopt;
  // The day's range depends on month and year, so 2023-02-29 is rejected while 2024-02-29 passes.
  const int day = fixedNumber(s, 8, 2, 1, daysIn(month, year));
  if (day < 0) return std::nullopt;
  return daysFromCivil(year, month, day);
}

}  // namespace

// Unix seconds of a "2006-01-02T15:04:05[.frac](Z|±07:00)" text, if it is one (the fraction may follow a comma).
std::optional<std::int64_t> parseRFC3339(std::string_view s) {
  if (s.size() < 20 || s[10] != 'T' || s[13] != ':' || s[16] != ':') return std::nullopt;
  const std::optional<std::int64_t> days = datePrefix(s);
  const int hour = fixedNumber(s, 11, 2, 0, 23);
  const int minute = fixedNumber(s, 14, 2, 0, 59);
  const int second = fixedNumber(s, 17, 2, 0, 59);
  if (!days || hour < 0 || minute < 0 || second < 0) return std::nullopt;
  std::string_view rest = s.substr(19);
  // A fraction needs at least one digit; it is skipped, not rounded into the result.
  if (rest.size() >= 2 && (rest[0] == '.' || rest[0] == ',') && rest[1] >= '0' && rest[1] <= '9') {
    std::size_t n = 1;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
    rest.remove_prefix(n);
  }
  std::int64_t offset = 0;
  // Only an uppercase "Z" means UTC; anything else must be exactly "+hh:mm" or "-hh:mm".
  if (rest != "Z") {
    if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':') return std::nullopt;
    const int zoneHours = fixedNumber(rest, 1, 2, 0, 23);
    const int zoneMinutes = fixedNumber(rest, 4, 2, 0, 59);
    if (zoneHours < 0 || zoneMinutes < 0) return std::nullopt;
    offset = (zoneHours * 60 + zoneMinutes) * 60 * (rest[0] == '-' ? -1 : 1);
  }
  // Subtracting the offset gives UTC. For example, "2024-03-05T10:00:00+02:00" has offset 7200 and
  // yields 08:00 UTC that day.
  return *days * 86400 + hour * 3600 + minute * 60 + second - offset;
}

std::string reviewScoreDisplay(std::int64_t score) {
  // For example, 8 gives "8 (Very Positive)", 12 or -3 print as bare numbers, and 0 gets its own
  // text.
  if (score >= 1 && score <= static_cast<std::int64_t>(kReviewScoreLabels.size()))
    return fmt::format("{} ({})", score, kReviewScoreLabels[score - 1]);
  if (score != 0) return std::to_string(score);
  return "0 (no reviews)";
}

std::string appTypeDisplay(std::int64_t type) {
  if (type >= 0 && type < static_cast<std::int64_t>(kAppTypeLabels.size())) return std::string(kAppTypeLabels[type]);
  return std::to_string(type);
}

std::string fmtDate(std::uint32_t seconds) {
  // 0 is the unknown release date and shows "-" rather than 1970-01-01.
  if (seconds == 0) return "-";
  return dateOfUnixSeconds(seconds);
}

std::string fmtDateStr(std::string_view text) {
  if (text.empty()) return "-";
  const std::optional<std::int64_t> seconds = parseRFC3339(text);
  // Text that is not in this form is shown unchanged; a parsed one shows its UTC date.
  if (!seconds) return std::string(text);
  return dateOfUnixSeconds(*seconds);
}

std::string intsOrDash(const std::vector<std::int64_t>& values) {
  if (values.empty()) return "-";
  return fmt::format("{}", fmt::join(values, ", "));
}

std::string truncateCell(std::string_view text, int max) {
  if (text.empty()) return "-";
  std::string folded;
  folded.reserve(text.size());
  bool pendingBlank = false;
  // Runs of whitespace become one space, and leading and trailing whitespace is dropped. Invalid
  // UTF-8 bytes are copied as they stand.
  for (std::size_t pos = 0; pos < text.size();) {
    const text::Rune r = text::decodeRune(text, pos);
    const bool invalid = r.codePoint == text::kReplacementChar && text::isInvalidAt(text, pos);
    if (!invalid && text::isSpace(r.codePoint)) {
      pendingBlank = !folded.empty();
    } else {
      if (pendingBlank) folded += ' ';
      pendingBlank = false;
      folded.append(text.substr(pos, r.size));
    }
    pos += r.size;
  }
  // A zero or negative max keeps no code points, so any nonempty text becomes the marker alone.
  const std::size_t limit = max > 0 ? static_cast<std::size_t>(max) : 0;
  // Example: "a  b\n c" folds to "a b c", and with max 3 it is cut to "a b" plus the marker.
  if (text::codePointCount(folded) <= limit) return folded;
  std::string cut;
  std::size_t pos = 0;
  for (std::size_t n = 0; n < limit; ++n) {
    const text::Rune r = text::decodeRune(folded, pos);
    text::appendRune(cut, r.codePoint);
    pos += r.size;
  }
  return cut + kTruncatedMarker;
}

// Computed through double, e.g. 1999 gives "$19.99" and -50 gives "$-0.50".
std::string dollars(std::int64_t cents) { return fmt::format("${:.2f}", static_cast<double>(cents) / 100); }

// Items are separated by single spaces inside brackets: {"a","b"} gives "[a b]".
std::string bracketList(const std::vector<std::string>& items) { return fmt::format("[{}]", fmt::join(items, " ")); }

std::string bracketList(const std::vector<std::int64_t>& items) { return fmt::format("[{}]", fmt::join(items, " ")); }

std::string boolCell(bool value) { return value ? "true" : "false"; }

output::TableData keyValueTable(std::vector<std::pair<std::string, std::string>> rows) {
  output::TableData table{{"Field", "Value"}, {}};
  table.rows.reserve(rows.size());
  for (auto& [label, value] : rows) table.rows.push_back({std::move(label), std::move(value)});
  return table;
}

std::optional<std::int64_t> parseDecimal(std::string_view text) {
  // from_chars takes a "-" but no "+"; either sign must be followed by a digit.
  std::string_view digits = text;
  // For example, "+5" gives 5 and "-5" gives -5. "", "+", "-", "+-5" and "5x" give nothing, as
  // does any value outside int64's range.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<std::int64_t> parseCalendarDate(std::string_view text) {
  if (text.size() != 10) return std::nullopt;
  return datePrefix(text);
}

// Null and the empty string give 0. An integer literal or a numeric string gives its value, e.g.
// 42 or "42". Any other string throws errors::Error naming it.
void fromJSON(const json::Value& v, FlexInt& out) {
  if (v.isNull()) {
    out.value = 0;
    return;
  }
  // A number that is not an integer literal, or one that overflows int64, falls through to the
  // string check below and fails there.
  if (v.isNumber() && v.isIntegerLiteral()) {
    if (const std::optional<std::int64_t> n = parseDecimal(v.raw())) {
      out.value = *n;
      return;
    }
  }
  if (!v.isString()) json::detail::throwKind(v, "string");
  const std::string_view s = v.asString();
  if (s.empty()) {
    out.value = 0;
    return;
  }
  const std::optional<std::int64_t> n = parseDecimal(s);
  if (!n) throw errors::Error(fmt::format("id {} is neither a number nor a numeric string", text::quote(s)));
  out.value = *n;
}

// Always written as a JSON number, so an id read from "42" is written back as 42.
void toJSON(json::Writer& w, const FlexInt& v) { w.integer(v.value); }

}  // namespace tovi::types
